#pragma once
// The program's open and save dialog for documents: Qt's widget dialog with the document types,
// the file list in Russian and the question before a file is replaced.
#include <optional>

#include "host/tarselsadoc.h"

// Runs the dialog for `request`; nullopt when cancelled.
std::optional<TTarselSADocManager_::TFileNameAnswer_> RunDocumentFileDialog(
    const TTarselSADocManager_::TFileNameRequest_& request);
