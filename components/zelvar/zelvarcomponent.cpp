// The Zelvar20Component and Zelvar15Component modules: built from this one source, the variant
// chosen by ZELVAR_VARIANT (20 or 15).
#include <QWidget>

#include "common/components/module/devicemodule.h"
#include "components/zelvar/zelvarcomponentctrl.h"
#include "components/zelvar/zelvardescriptor.h"
#include "components/zelvar/zelvarmodule.h"

// The stock property page has no code of its own.
using CZelvarComponentPropPage_ = TStockPropertyPage_<QWidget>;

#if ZELVAR_VARIANT == 20
TARSELSA_DEVICE_MODULE(kZelvar20Module, CZelvar20ComponentCtrl, CZelvarComponentPropPage_, CZelvar20DeviceDescriptor)
#elif ZELVAR_VARIANT == 15
TARSELSA_DEVICE_MODULE(kZelvar15Module, CZelvar15ComponentCtrl, CZelvarComponentPropPage_, CZelvar15DeviceDescriptor)
#else
#error ZELVAR_VARIANT must be 20 or 15
#endif
