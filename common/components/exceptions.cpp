/*
 * Out-of-line members of the exception types; a null C string yields an empty message.
 */
#include "common/components/exceptions.h"

TException_::TException_(const QString& message) : m_message(message.toStdString()) {}

TException_::TException_(const char* message) : m_message(message ? message : "") {}

TException_::~TException_() = default;

TInvalidValueException_::~TInvalidValueException_() = default;
