/*
 * Holds the central-station and traffic groups as members and creates them at fixed positions as
 * children of the page. The control hands the image codes in through SetHEXCodes. Represent, form,
 * load and save are each forwarded to both groups. The same observer receives changes from both
 * groups.
 */
#include "morlit2mdevice.h"

#include "platform/ui/fonts.h"

TMorlit2MDevicePropPage_::TMorlit2MDevicePropPage_(IOldNewZMFSupportingDevice_& device,
                                                   IModificationObserver_& observer)
    : m_cs(device, observer),
      m_traffic(NParameterKeys_::FramesNumber, NParameterKeys_::PackagesNumber, NParameterKeys_::PackagesInterval,
                NParameterKeys_::AutoTestInterval, &TMorlit2MAutoTestIntervalHEXCode_::CorrectAutoTestInterval,
                observer)
{
    setWindowTitle(QStringLiteral("Прибор"));
    setFont(platform::ui::dialogFont(8));
    // The groups get ids 1 and 2 and are stacked vertically, the traffic group below the
    // central-station one.
    m_cs.Create(QPoint(10, 10), this, 1);
    m_traffic.Create(QPoint(10, 99), this, 2);
    setMinimumSize(890, 620);
}

TMorlit2MDevicePropPage_::~TMorlit2MDevicePropPage_()
{
    // The groups are members: take them out of the widget tree before the base deletes children.
    m_cs.setParent(nullptr);
    m_traffic.setParent(nullptr);
}

void TMorlit2MDevicePropPage_::SetHEXCodes(std::uint8_t* frames, std::uint8_t* packages, std::uint8_t* interval,
                                           std::unique_ptr<TMorlit2MAutoTestIntervalHEXCode_> autoTest,
                                           std::unique_ptr<TMorlit2MCSFormatAndZMFVersionHEXCode_> csFormat)
{
    // The unique_ptrs give up ownership here; the groups receive raw pointers.
    m_traffic.SetHEXCodes(frames, packages, interval, autoTest.release());
    m_cs.SetHEXCode(csFormat.release());
}

bool TMorlit2MDevicePropPage_::RepresentMemoryMap()
{
    // Traffic is read first, and the central-station call sits left of &&, so both groups always
    // read.
    const bool traffic = m_traffic.RepresentMemoryMap();
    return m_cs.RepresentMemoryMap() && traffic;
}

bool TMorlit2MDevicePropPage_::FormMemoryMap()
{
    // Short-circuit: when the traffic group fails to form, the central-station group does not
    // write.
    return m_traffic.FormMemoryMap() && m_cs.FormMemoryMap();
}

void TMorlit2MDevicePropPage_::LoadFromParamVault(platform::com::IUnknown* set)
{
    m_cs.LoadFromParamVault(set);
    m_traffic.LoadFromParamVault(set);
}

bool TMorlit2MDevicePropPage_::SaveToParamVault(platform::com::IUnknown* set) const
{
    // Both groups save even if the first fails.
    const bool cs = m_cs.SaveToParamVault(set);
    return m_traffic.SaveToParamVault(set) && cs;
}
