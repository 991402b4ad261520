// The MorlitComponent module: the base Morlit control, its stock page and its descriptor.
#include "common/components/module/devicemodule.h"
#include "morlitcomponentctrl.h"
#include "morlitdescriptor.h"
#include "morlitmodule.h"
#include "morlitproppage.h"
#include "platform/ui/fonts.h"

TMorlitPropPage_::TMorlitPropPage_(QWidget* parent) : platform::ui::PropertyPage(parent)
{
    setFont(platform::ui::dialogFont(8));
}

using CMorlitComponentPropPage_ = TStockPropertyPage_<TMorlitPropPage_>;

TARSELSA_DEVICE_MODULE(kMorlitModule, CMorlitComponentCtrl_, CMorlitComponentPropPage_, CMorlitDescriptor_)
