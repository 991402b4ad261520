// The BlankUnitComponent module: the placeholder device's control, stock page and descriptor.
#include "blankunitcomponentctrl.h"
#include "blankunitdescriptor.h"
#include "blankunitmodule.h"
#include "blankunitproppage.h"
#include "common/components/module/devicemodule.h"

using CBlankUnitComponentPropPage_ = TStockPropertyPage_<TBlankUnitPropPage_>;

TARSELSA_DEVICE_MODULE(kBlankUnitModule, CBlankUnitComponentCtrl_, CBlankUnitComponentPropPage_,
                       CBlankUnitDescriptor_)
