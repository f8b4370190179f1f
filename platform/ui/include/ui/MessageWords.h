#pragma once
// The words message boxes use for their captions and buttons. One process-wide
// set is active; translators replace it when the language changes.

#include <array>

#include <QString>

namespace ui {

enum class MessageWord {
    Warning,
    Error,
    Information,
    Confirm,
    Yes,
    No,
    OK,
    Cancel,
    Abort,
    Retry,
    Ignore,
    All,
    NoToAll,
    YesToAll,
    Help,
};
inline constexpr int kMessageWordCount = 15;

// Key of a word as translation tables name it ("Warning", "No To All", ...).
QString messageWordKey(MessageWord word);

// The active word; the built-in set is English.
QString messageWord(MessageWord word);

// Replaces one active word; an empty text restores the built-in one.
void setMessageWord(MessageWord word, const QString& text);

// Restores the whole built-in set.
void resetMessageWords();

} // namespace ui
