#pragma once
// The ready-made groups of the device pages: the central-station group (format and event-code
// format), the general-parameters group (object number and blocking criterion) and the traffic
// group. Each creates its labels and edits at fixed positions, loads and saves its keys, shows the
// image's values and writes them back, and reports every change to the control. A value error is
// shown as one message box and turns into a false result; a group whose image bytes are not bound
// yet answers false with a message and touches nothing.
#include <cstdint>
#include <memory>

#include <QLabel>
#include <QPoint>
#include <QSize>

#include "common/alarmpanels/csformat.h"
#include "common/alarmpanels/eventcodeedit.h"
#include "common/alarmpanels/hexcodes.h"
#include "common/alarmpanels/objectnumber.h"
#include "common/alarmpanels/valueedits.h"
#include "common/components/modification.h"
#include "platform/com/unknown.h"
#include "platform/ui/groupbox.h"

// The central-station format edit: 1792..2048, anything else corrected to 1792.
class TCSFormatEdit_ : public TSmartIntegerValueEdit_ {
    Q_OBJECT
public:
    static constexpr int max_sz_CSFormat = 4;
    static constexpr int HelpContext = 204;

    explicit TCSFormatEdit_(const TParameterName_& key);
    ~TCSFormatEdit_() override;
    // Shows the value as it is.
    void SetValue(long value) override;
    static long CorrectCSFormat(long value);
};

// The object-number edit: corrected to 1..8150.
class TObjectNumberEdit_ : public TSmartIntegerValueEdit_ {
    Q_OBJECT
public:
    static constexpr int HelpContext = 203;

    explicit TObjectNumberEdit_(const TParameterName_& key);
    ~TObjectNumberEdit_() override;
};

// A group box created at a top-left point with its fixed size; its children get its font and
// route their change notices to the observer.
class TAlarmPanelGroupBase_ : public platform::ui::GroupBox, protected TModifiableBase_ {
    Q_OBJECT
public:
    ~TAlarmPanelGroupBase_() override;

protected:
    TAlarmPanelGroupBase_(const QString& caption, QSize size, IModificationObserver_& observer);
    // Places the box; then CreateChildren.
    bool CreateBox(const QPoint& topLeft, QWidget* parent, int id);
    virtual bool CreateChildren() = 0;
    // A label at the rectangle (left, top)-(right, bottom).
    bool CreateLabel(QLabel& label, int id, int left, int top, int right, int bottom);
    // Gives a child created inside the box the box's font and routes its change notices.
    template <class W>
    bool Adopt(W& child, bool created)
    {
        if (created)
            placeWidget(&child, child.geometry());
        return created;
    }
    // False, after a message under the header of `headerId`, when the image bytes are not bound.
    bool RequireBound(bool bound, int headerId);

private:
    QSize m_size;
};

class TCSPropertiesEdit_ : public TAlarmPanelGroupBase_ {
    Q_OBJECT
public:
    enum { IDC_LABEL_CSFORMAT = 1, IDC_EDIT_CSFORMAT = 2, IDC_LABEL_ZMFVERSION = 3, IDC_COMBO_ZMFVERSION = 4 };
    static constexpr QSize sz_Control{294, 75};

    TCSPropertiesEdit_(IOldNewZMFSupportingDevice_& device, IModificationObserver_& observer);
    ~TCSPropertiesEdit_() override;
    bool Create(const QPoint& topLeft, QWidget* parent, int id) { return CreateBox(topLeft, parent, id); }

    // Takes ownership; the code held before is destroyed.
    void SetHEXCode(TCSFormatAndZMFVersionHEXCode_* code);

    bool RepresentMemoryMap();
    bool FormMemoryMap();
    // The low byte of the format shown in the edit.
    std::uint8_t GetCSFormatLoByte();
    TZMFVersion_ GetZMFVersion() const { return m_zmfVersion.GetZMFVersion(); }

    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    TCSFormatEdit_& FormatEdit() { return m_format; }
    TZMFVersionComboBox_& ZMFVersionCombo() { return m_zmfVersion; }

protected:
    bool CreateChildren() override;

private:
    QLabel m_formatLabel;
    TCSFormatEdit_ m_format;
    QLabel m_zmfVersionLabel;
    TZMFVersionComboBox_ m_zmfVersion;
    std::unique_ptr<TCSFormatAndZMFVersionHEXCode_> m_code;
};

class TObjectDevicePropertiesEdit_ : public TAlarmPanelGroupBase_ {
    Q_OBJECT
public:
    enum {
        IDC_LABEL_OBJECTNUMBER = 1,
        IDC_EDIT_OBJECTNUMBER = 2,
        IDC_LABEL_VIBRTINCRITERIO = 3,
        IDC_EDIT_VIBRTINCRITERIO = 4
    };
    static constexpr QSize sz_Control{294, 75};
    static constexpr int HelpContext = 202;

    // The device is not used.
    TObjectDevicePropertiesEdit_(IOldNewZMFSupportingDevice_& device, IModificationObserver_& observer);
    ~TObjectDevicePropertiesEdit_() override;
    bool Create(const QPoint& topLeft, QWidget* parent, int id) { return CreateBox(topLeft, parent, id); }

    // The blocking-criterion byte in the image.
    void SetHEXCode(std::uint8_t* blockingCriterion) { m_blockingByte = blockingCriterion; }

    long GetObjectNumber() { return m_objectNumber.GetValue(); }
    // Shows the number in decimal.
    void SetObjectNumber(long number) { m_objectNumber.TIntegerValueEdit_::SetValue(number); }

    bool RepresentMemoryMap();
    // Writes the blocking criterion (1..255); the object number is the component's to write.
    bool FormMemoryMap();

    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    TObjectNumberEdit_& ObjectNumberEdit() { return m_objectNumber; }
    TSmartPositiveByteValueEdit_& BlockingCriterionEdit() { return m_blocking; }

protected:
    bool CreateChildren() override;
    bool event(QEvent* event) override;

private:
    QLabel m_objectNumberLabel;
    TObjectNumberEdit_ m_objectNumber;
    QLabel m_blockingLabel;
    TSmartPositiveByteValueEdit_ m_blocking;
    std::uint8_t* m_blockingByte = nullptr;
};

class TTrafficEdit_ : public TAlarmPanelGroupBase_ {
    Q_OBJECT
public:
    enum {
        IDC_LABEL_FRAMESNUMBER = 1,
        IDC_EDIT_FRAMESNUMBER = 2,
        IDC_LABEL_PACKAGESNUMBER = 3,
        IDC_EDIT_PACKAGESNUMBER = 4,
        IDC_LABEL_PACKAGESINTERVAL = 5,
        IDC_EDIT_PACKAGESINTERVAL = 6,
        IDC_LABEL_AUTOTESTINTERVAL = 7,
        IDC_EDIT_AUTOTESTINTERVAL = 8
    };
    static constexpr QSize sz_Control{294, 140};

    // The edits keep the fixed keys "FramesNumber", "ceNumSending", "ceIntervalSending" and
    // "ceIntervalAutoTest" whatever keys are given: stored parameter sets hold those.
    TTrafficEdit_(const TParameterName_& framesKey, const TParameterName_& packagesKey,
                  const TParameterName_& intervalKey, const TParameterName_& autoTestKey,
                  TCorrectionFunction_ correctAutoTest, IModificationObserver_& observer);
    ~TTrafficEdit_() override;
    bool Create(const QPoint& topLeft, QWidget* parent, int id) { return CreateBox(topLeft, parent, id); }

    // The three bytes in the image and the auto-test code (taken over; the one held before is
    // destroyed).
    void SetHEXCodes(std::uint8_t* frames, std::uint8_t* packages, std::uint8_t* interval,
                     IAutoTestIntervalHEXCode_* autoTest);

    bool RepresentMemoryMap();
    // Checks the three counts (1..255) before writing any of them.
    bool FormMemoryMap();

    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    TSmartPositiveByteValueEdit_& FramesEdit() { return m_frames; }
    TSmartPositiveByteValueEdit_& PackagesEdit() { return m_packages; }
    TSmartPositiveByteValueEdit_& IntervalEdit() { return m_interval; }
    TSmartIntegerValueEdit_& AutoTestEdit() { return m_autoTest; }

protected:
    bool CreateChildren() override;

private:
    QLabel m_framesLabel;
    TSmartPositiveByteValueEdit_ m_frames;
    QLabel m_packagesLabel;
    TSmartPositiveByteValueEdit_ m_packages;
    QLabel m_intervalLabel;
    TSmartPositiveByteValueEdit_ m_interval;
    QLabel m_autoTestLabel;
    TSmartIntegerValueEdit_ m_autoTest;
    std::uint8_t* m_framesByte = nullptr;
    std::uint8_t* m_packagesByte = nullptr;
    std::uint8_t* m_intervalByte = nullptr;
    std::unique_ptr<IAutoTestIntervalHEXCode_> m_autoTestCode;
    TParameterName_ m_framesKey;
    TParameterName_ m_packagesKey;
    TParameterName_ m_intervalKey;
    TParameterName_ m_autoTestKey;
};
