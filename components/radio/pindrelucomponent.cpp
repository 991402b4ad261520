// The PindrelUComponent module: the U transmitter's control, stock page and descriptor.
#include <QWidget>

#include "common/components/module/devicemodule.h"
#include "pindrelucomponentctrl.h"
#include "radiodescriptors.h"

using CPindrelUComponentPropPage_ = TStockPropertyPage_<QWidget>;

TARSELSA_DEVICE_MODULE(radio::kPindrelUModule, CPindrelUComponentCtrl_, CPindrelUComponentPropPage_,
                       CPindrelUDescriptor_)
