#pragma once
// The templates of the operational event codes of both formats: two-letter code, event class and
// description, in display order. ZMF: 264 rows, NewZMF: 505 rows. Some codes lie beyond 511 ("XA"..):
// they are shown, not coded.
#include <span>

#include <QString>

struct TEventCodeTemplate_ {
    QString code;
    QString eventClass;
    QString description;
};

std::span<const TEventCodeTemplate_> ZMFEventCodeTemplates();
std::span<const TEventCodeTemplate_> NewZMFEventCodeTemplates();
