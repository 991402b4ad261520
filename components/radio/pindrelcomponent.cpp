// The PindrelComponent module: the old V transmitter's control, stock page and descriptor.
#include <QWidget>

#include "common/components/module/devicemodule.h"
#include "pindrelcomponentctrl.h"
#include "radiodescriptors.h"

using CPindrelComponentPropPage_ = TStockPropertyPage_<QWidget>;

TARSELSA_DEVICE_MODULE(radio::kPindrelModule, CPindrelComponentCtrl_, CPindrelComponentPropPage_, CPindrelDescriptor_)
