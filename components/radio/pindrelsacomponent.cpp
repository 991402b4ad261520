// The PindrelSAComponent module: the stand-alone transmitter's control, stock page and descriptor.
#include <QWidget>

#include "common/components/module/devicemodule.h"
#include "pindrelsacomponentctrl.h"
#include "radiodescriptors.h"

using CPindrelSAComponentPropPage_ = TStockPropertyPage_<QWidget>;

TARSELSA_DEVICE_MODULE(radio::kPindrelSAModule, CPindrelSAComponentCtrl_, CPindrelSAComponentPropPage_,
                       CPindrelSADescriptor_)
