/*
 * Declares the area edit, which owns one area's object-number code and passes each event code on
 * to its edit. Also declares the page, which owns the zone registers and the key table and builds
 * both area edits, the lists, the buttons and the master edit. The page receives all codes through
 * SetHEXCodes, shows them with RepresentMemoryMap and writes them back with FormMemoryMap. Its
 * widget accessors build the page on first use.
 */
#pragma once
// The area edit (object number and eleven event codes of one area) and the areas page "Области":
// two-area mode, zones and keys per area, the master key.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>

#include "common/alarmpanels/groups.h"
#include "common/components/listbox.h"
#include "morlit2mkeyedits.h"
#include "morlit2mzones.h"
#include "platform/ui/propertysheet.h"

// Group box for one area, placed by m_offset. Represent and Form return false until SetHEXCodes
// has given it an object-number code.
class TMorlit2MAreaPropertiesEdit_ : public platform::ui::GroupBox {
    Q_OBJECT
public:
    TMorlit2MAreaPropertiesEdit_(int area, IModificationObserver_* observer);
    ~TMorlit2MAreaPropertiesEdit_() override;

    bool Create(const QString& title, const QPoint& where, QWidget* parent, unsigned id);
    void SetHEXCodes(std::unique_ptr<TMorlit2MObjectNumberHEXCode_> objectNumber,
                     std::array<std::unique_ptr<TMorlit2MEventHEXCode_>, 11> events);
    bool RepresentMemoryMap();
    bool FormMemoryMap();
    void LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;
    void SetZMFFormatAsDefault();
    void SetNewZMFFormatAsDefault();
    void RestoreDefaultZMFEventCodes();
    void RestoreDefaultNewZMFEventCodes();

    // k is 0 to 10, in the order of the event rows.
    TMorlit2MEventCodeEdit_* Event(int k) const { return m_events[static_cast<std::size_t>(k)]; }
    TObjectNumberEdit_* ObjectNumber() const { return m_objectNumber; }

private:
    IModificationObserver_* m_observer;
    // 0 for area 1 and 207 for area 2. It is added to the x of the event edits and taken from the
    // x of the object-number label and edit.
    int m_offset;
    TObjectNumberEdit_* m_objectNumber;
    std::array<TMorlit2MEventCodeEdit_*, 11> m_events{};
    // Owned here and null until SetHEXCodes.
    std::unique_ptr<TMorlit2MObjectNumberHEXCode_> m_objectNumberCode;
};

// The page also serves as the key storage that Make passes to both key lists and the master edit.
class TMorlit2MAreasPropPage_ : public TMorlit2MDeferredPage_, public ITouchMemoryKeysStorage_ {
    Q_OBJECT
public:
    TMorlit2MAreasPropPage_(ISerialPortSelector_* selector, IModificationObserver_* observer);
    ~TMorlit2MAreasPropPage_() override;

    // Area 1's object number and events, area 2's, the four zone registers and the key table.
    void SetHEXCodes(std::array<std::unique_ptr<TMorlit2MObjectNumberHEXCode_>, 2> objectNumbers,
                     std::array<std::array<std::unique_ptr<TMorlit2MEventHEXCode_>, 11>, 2> events,
                     std::array<std::unique_ptr<TMorlit2MZoneConfigurationRegisterHEXCode_>, 4> registers,
                     std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> keys);
    bool RepresentMemoryMap();
    bool FormMemoryMap();
    void LoadFromParamVault(platform::com::IUnknown* set);
    // Every key; false when the set refused one. Throws THEXCodeConversionError_ when the key
    // table cannot be read.
    bool SaveToParamVault(platform::com::IUnknown* set);
    void SetZMFFormatAsDefault();
    void SetNewZMFFormatAsDefault();
    void RestoreDefaultZMFEventCodes();
    void RestoreDefaultNewZMFEventCodes();
    void RefreshTouchMemoryKeys() override;

    // Whether the last representation had to change the key bytes (bad slots cleared, stray
    // area bits cleared, keys moved).
    bool KeysChangedByRepresentation() const { return m_keysChanged; }

    // Each accessor builds the page first, so callers never get the null pointers these fields
    // hold before Make.
    QCheckBox* TwoAreas() const
    {
        EnsureMade();
        return m_twoAreas;
    }
    // area is 1 or 2.
    TMorlit2MAreaPropertiesEdit_* Area(int area) const
    {
        EnsureMade();
        return m_areas[static_cast<std::size_t>(area - 1)];
    }
    TListBox_* ZoneList(int area) const
    {
        EnsureMade();
        return m_zoneLists[static_cast<std::size_t>(area - 1)];
    }
    TMorlit2MTouchMemoryKeysListBox_* KeyList(int area) const
    {
        EnsureMade();
        return m_keyLists[static_cast<std::size_t>(area - 1)];
    }
    TTransferButton_* Button(int id) const
    {
        EnsureMade();
        // id is 7 to 10.
        return m_buttons[static_cast<std::size_t>(id - 7)];
    }
    TMasterTouchMemoryKeyEdit_* MasterKey() const
    {
        EnsureMade();
        return m_master;
    }
    void OnTwoAreasClicked();
    void Transfer(int buttonId);

    QStringList ParameterNames() const override;

protected:
    void Make() override;
    bool RepresentNow() override;
    bool ReadsCleanly() const override;

private:
    void AddZone(int area, int zone);

    ISerialPortSelector_* m_selector;
    // Taken from the base's Observer(). It may be null, so each use checks it.
    IModificationObserver_* m_observer;
    QCheckBox* m_twoAreas = nullptr;
    std::array<TMorlit2MAreaPropertiesEdit_*, 2> m_areas{};
    std::array<TTransferButton_*, 4> m_buttons{};  // ids 7..10
    std::array<TListBox_*, 2> m_zoneLists{};
    std::array<TMorlit2MTouchMemoryKeysListBox_*, 2> m_keyLists{};
    // Area 2's zone and key group boxes, enabled and disabled together with the two-area box.
    std::array<QGroupBox*, 2> m_area2Groups{};
    TMasterTouchMemoryKeyEdit_* m_master = nullptr;
    // Indexed by zone - 1; FormMemoryMap sets their areas from which list holds each zone.
    std::array<std::unique_ptr<TMorlit2MZoneConfigurationRegisterHEXCode_>, 4> m_registers;
    std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> m_keys;
    // The areas' codes, until the area edits are made.
    struct TAreaCodes_ {
        std::array<std::unique_ptr<TMorlit2MObjectNumberHEXCode_>, 2> objectNumbers;
        std::array<std::array<std::unique_ptr<TMorlit2MEventHEXCode_>, 11>, 2> events;
    };
    std::optional<TAreaCodes_> m_areaCodes;
    // Cleared by RepresentMemoryMap and set at the end of RepresentNow.
    bool m_keysChanged = false;
};
