// The NeoTransmitterComponent module: the NeoTransmitter's control, stock page and descriptor.
#include <QWidget>

#include "common/components/module/devicemodule.h"
#include "neotransmittercomponentctrl.h"
#include "radiodescriptors.h"

using CNeoTransmitterComponentPropPage = TStockPropertyPage_<QWidget>;

TARSELSA_DEVICE_MODULE(radio::kNeoTransmitterModule, CNeoTransmitterComponentCtrl_, CNeoTransmitterComponentPropPage,
                       CNeoTransmitterDescriptor_)
