// The Morlit2MComponent module: the Morlit-2M control, its stock page and its descriptor.
#include "common/components/module/devicemodule.h"
#include "morlit2mcomponentctrl.h"
#include "morlit2mdescriptor.h"
#include "morlit2mmodule.h"
#include "morlit2mproppage.h"
#include "platform/ui/fonts.h"

TMorlit2MPropPage_::TMorlit2MPropPage_(QWidget* parent) : platform::ui::PropertyPage(parent)
{
    setFont(platform::ui::dialogFont(8));
}

using CMorlit2MComponentPropPage_ = TStockPropertyPage_<TMorlit2MPropPage_>;

TARSELSA_DEVICE_MODULE(kMorlit2MModule, CMorlit2MComponentCtrl_, CMorlit2MComponentPropPage_, CMorlit2MDescriptor_)
