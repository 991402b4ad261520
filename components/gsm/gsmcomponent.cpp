// The GSM transmitter modules: one source, the model chosen by GSM_MODEL (30, 20, 12, 11 or 10).
#include "common/components/module/devicemodule.h"
#include "components/gsm/gsmdescriptor.h"
#include "components/gsm/gsmmodules.h"
#include "components/gsm/gsmstockpage.h"

#if GSM_MODEL == 10
#include "components/gsm/gsm10ctrl.h"
using CPindrelGSM10ComponentPropPage = TStockPropertyPage_<TGsmStockPageDialog_>;
// With GSM_MODEL 10, the 1.0 control is registered with the descriptor that recognizes the Gsm10
// signature. Every branch uses the same stock dialog page under a model-specific alias.
TARSELSA_DEVICE_MODULE(gsm::kGsm10Module, CPindrelGSM10ComponentCtrl, CPindrelGSM10ComponentPropPage,
                       CPindrelGSM10Descriptor)
#else
#include "components/gsm/gsmsimctrl.h"
#if GSM_MODEL == 30
using CPindrelGsm30ComponentPropPage = TStockPropertyPage_<TGsmStockPageDialog_>;
// Models 30, 20, 12 and 11 share the SIM control header. Each registers its own module constant,
// control and descriptor.
TARSELSA_DEVICE_MODULE(gsm::kGsm30Module, CPindrelGsm30ComponentCtrl, CPindrelGsm30ComponentPropPage,
                       CPindrelGsm30DeviceDescriptor)
#elif GSM_MODEL == 20
using CPindrelGsm20ComponentPropPage = TStockPropertyPage_<TGsmStockPageDialog_>;
TARSELSA_DEVICE_MODULE(gsm::kGsm20Module, CPindrelGsm20ComponentCtrl, CPindrelGsm20ComponentPropPage,
                       CPindrelGsm20DeviceDescriptor)
#elif GSM_MODEL == 12
using CPindrelGsm12ComponentPropPage = TStockPropertyPage_<TGsmStockPageDialog_>;
TARSELSA_DEVICE_MODULE(gsm::kGsm12Module, CPindrelGsm12ComponentCtrl, CPindrelGsm12ComponentPropPage,
                       CPindrelGsm12DeviceDescriptor)
#elif GSM_MODEL == 11
using CPindrelGsm11ComponentPropPage = TStockPropertyPage_<TGsmStockPageDialog_>;
// Any other GSM_MODEL value ends the build at #error, so each build registers exactly one module.
TARSELSA_DEVICE_MODULE(gsm::kGsm11Module, CPindrelGsm11ComponentCtrl, CPindrelGsm11ComponentPropPage,
                       CPindrelGsm11DeviceDescriptor)
#else
#error "GSM_MODEL must be 30, 20, 12, 11 or 10"
#endif
#endif
