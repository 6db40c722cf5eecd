#pragma once

#include <QString>

// What the sheets make of one-line entries.
namespace SheetInput {

// Without spaces and tabs at either end; line breaks stay.
QString trimmedOfSpacesAndTabs(const QString& text);

// Whether anything but spaces and tabs was typed; decides only whether a button is enabled.
inline bool hasContent(const QString& text)
{
    return !trimmedOfSpacesAndTabs(text).isEmpty();
}

} // namespace SheetInput
