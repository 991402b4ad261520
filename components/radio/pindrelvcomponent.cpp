// The PindrelVComponent module: the V transmitter's control, stock page and descriptor.
#include <QWidget>

#include "common/components/module/devicemodule.h"
#include "pindrelvcomponentctrl.h"
#include "radiodescriptors.h"

using CPindrelVComponentPropPage_ = TStockPropertyPage_<QWidget>;

TARSELSA_DEVICE_MODULE(radio::kPindrelVModule, CPindrelVComponentCtrl_, CPindrelVComponentPropPage_,
                       CPindrelVDescriptor_)
