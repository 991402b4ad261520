#pragma once
// Device selection: the components of the device category, recommended by their recognition of
// the image or parameter set at hand, and applying the chosen descriptor to a document.
#include <QDialog>
#include <QString>
#include <vector>

#include "interfaces/devicecomponent.h"
#include "platform/com/unknown.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class TEepromImage_;
class TTarselSADoc_;

class TSelectDeviceDlg_ : public QDialog {
    Q_OBJECT
public:
    class TDeviceDescriptorPtr_ {
    public:
        TDeviceDescriptorPtr_() = default;
        TDeviceDescriptorPtr_(platform::com::ComPtr<IDeviceDescriptor_> descriptor, QString clsid)
            : m_descriptor(std::move(descriptor)), m_clsid(std::move(clsid)) {}
        IDeviceDescriptor_* Get() const { return m_descriptor.get(); }
        const QString& Clsid() const { return m_clsid; }
        explicit operator bool() const { return static_cast<bool>(m_descriptor); }
        void Reset() { m_descriptor = nullptr; m_clsid.clear(); }

    private:
        platform::com::ComPtr<IDeviceDescriptor_> m_descriptor;
        QString m_clsid;
    };

    explicit TSelectDeviceDlg_(QWidget* parent = nullptr);
    ~TSelectDeviceDlg_() override;

    // Runs the choice over `window` (when given); empty when cancelled.
    TDeviceDescriptorPtr_ SelectDevice(const TEepromImage_* image, platform::com::IUnknown* paramSet,
                                       QWidget* window = nullptr);

    // Applies a descriptor to a document; releases it. False when a query failed.
    static bool InitFromDescriptor(TTarselSADoc_& doc, TDeviceDescriptorPtr_ descriptor, bool useDefaultImage);
    static QString CutDeviceTitle(const QString& title);

    // For tests and pictures while the dialog runs.
    QListWidget* ListBox() const { return m_list; }
    QCheckBox* RecommendedCheckBox() const { return m_recommended; }
    QPushButton* OkButton() const { return m_ok; }
    // Selects the listed item with this title and accepts; false when it is not listed.
    bool ChooseTitle(const QString& title);

    // Fills the dialog for a choice without running it (pictures).
    void Prepare(const TEepromImage_* image, platform::com::IUnknown* paramSet);
    void Finish();

private:
    void FillList();
    void OnSelectionChanged();
    void OnOk();

    QListWidget* m_list = nullptr;
    QCheckBox* m_recommended = nullptr;
    QPushButton* m_ok = nullptr;
    std::vector<TDeviceDescriptorPtr_> m_descriptors;
    int m_chosen = -1;
    const TEepromImage_* m_image = nullptr;
    platform::com::IUnknown* m_paramSet = nullptr;
};
