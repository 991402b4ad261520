#pragma once
// The two-letter event-code edit with its default code per format, the interface through which a
// control switches its edits between the formats, and the format combo box.
#include <QPoint>
#include <QWidget>
#include <QString>

#include "common/alarmpanels/eventcode.h"
#include "common/alarmpanels/parameters.h"
#include "common/alarmpanels/valueedits.h"
#include "common/components/modification.h"
#include "common/components/newmaskedit.h"
#include "platform/com/unknown.h"

// Two letters over the mask "??" (an empty edit shows "AA"). Only Latin letters can be typed,
// pasted or dropped; an upper-case edit: typed and set letters alike are shown and kept in
// capitals. On leaving the field (its own context menu is no leaving) a text that is no event code
// becomes the default code of the current default format, without a message.
class TEventCodeEdit_ : public NewMaskEdit {
    Q_OBJECT
public:
    static constexpr int cx_Edit = 32;
    static constexpr int cy_Edit = 23;
    static constexpr const char* str_LatinLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

    explicit TEventCodeEdit_(const TParameterName_& key = {});
    ~TEventCodeEdit_() override;
    void SetParameterName(const TParameterName_& key) { m_key = key; }
    const TParameterName_& GetParameterName() const { return m_key; }

    bool Create(const QPoint& topLeft, QWidget* parent, int id);

    void SetDefaultCodes(const QString& zmfCode, const QString& newZMFCode);
    void SetZMFFormatAsDefault() { m_defaultFormat = fvZMF; }
    void SetNewZMFFormatAsDefault() { m_defaultFormat = fvNewZMF; }
    TZMFVersion_ GetDefaultFormat() const { return m_defaultFormat; }
    void RestoreDefaultZMFEventCode() { SetCode(m_zmfDefault); }
    void RestoreDefaultNewZMFEventCode() { SetCode(m_newZMFDefault); }

    QString GetCode() const { return getText(); }
    void SetCode(const QString& code) { setText(code.toUpper()); }

    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

protected:
    bool acceptsInput(const QString& inserted, bool typed) const override;
    void leaveField() override;

private:
    QString m_zmfDefault;
    QString m_newZMFDefault;
    TZMFVersion_ m_defaultFormat = fvZMF;
    TParameterName_ m_key;
};

// A control that supports both event-code formats.
class IOldNewZMFSupportingDevice_ {
public:
    // Every event-code edit takes the format as its default; the control tells the host.
    virtual void SetZMFFormatAsDefault() = 0;
    virtual void SetNewZMFFormatAsDefault() = 0;
    // Every event-code edit takes its default code of the format.
    virtual void RestoreDefaultZMFEventCodes() = 0;
    virtual void RestoreDefaultNewZMFEventCodes() = 0;

protected:
    ~IOldNewZMFSupportingDevice_() = default;
};

// Switches a control to another event-code format, asking first whether to load the format's
// default codes.
class TZMFVersionCorrectorBase_ {
public:
    // With `ask`: a Yes/No question whether to load the default codes of `format` (Yes loads them).
    // Then the format becomes the control's default. A format other than ZMF and NewZMF calls nothing.
    void OnZMFVersionChanged(int format, bool ask);

protected:
    // The question comes over `owner`'s window.
    TZMFVersionCorrectorBase_(IOldNewZMFSupportingDevice_& device, QWidget* owner) : m_device(&device), m_owner(owner)
    {
    }
    TZMFVersionCorrectorBase_(const TZMFVersionCorrectorBase_&) = default;
    virtual ~TZMFVersionCorrectorBase_();

private:
    IOldNewZMFSupportingDevice_* m_device;  // not owned
    QWidget* m_owner;                       // not owned
};

// "ZMF" / "NewZMF", stored under its key as the same texts. A pick by the installer runs the
// corrector (asking) and reports a modification; a value set by the program or loaded does neither.
class TZMFVersionComboBox_ : public TFixedItemsComboBox_, public TZMFVersionCorrectorBase_, public TModifiableBase_ {
    Q_OBJECT
public:
    static constexpr int cx_Combo = 70;

    TZMFVersionComboBox_(IOldNewZMFSupportingDevice_& device, IModificationObserver_& observer,
                         const TParameterName_& key);
    ~TZMFVersionComboBox_() override;

    virtual TZMFVersion_ GetZMFVersion() const;
    // 0 selects "ZMF", 128 "NewZMF"; any other value changes nothing.
    virtual void SetZMFVersion(int format);
    virtual bool Create(const QPoint& topLeft, QWidget* parent, int id);
};
