/*
 * Puts the single page on the sheet under its title; the minimum map size comes from the module
 * table.
 */
#include "blankunitcomponentctrl.h"

#include "blankunitmodule.h"

CBlankUnitComponentCtrl_::CBlankUnitComponentCtrl_() = default;

void CBlankUnitComponentCtrl_::InitProperiesPages()
{
    Sheet().addPage(&m_page, m_page.windowTitle());
}

std::size_t CBlankUnitComponentCtrl_::MinimumMemoryMapSize() const
{
    return static_cast<std::size_t>(kBlankUnitModule.eepromImageSize);
}
