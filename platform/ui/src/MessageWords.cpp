/*
 * Keeps the captions and button words of message boxes, each as a fixed key, a built-in English
 * text and an optional replacement. The replacements are shared by the whole process, so setting
 * one changes the boxes that later ask for that word.
 */
#include "ui/MessageWords.h"

#include <QtGlobal>

namespace ui {
namespace {

struct WordInfo {
    const char* key;
    const char* builtIn;
};

// Indexed by the numeric value of MessageWord, so the rows must stay in the order of that enum. An
// ampersand marks the letter that serves as the button's shortcut.
constexpr std::array<WordInfo, kMessageWordCount> kWords{{
    {"Warning", QT_TRANSLATE_NOOP("ui::MessageWords", "Warning")},
    {"Error", QT_TRANSLATE_NOOP("ui::MessageWords", "Error")},
    {"Information", QT_TRANSLATE_NOOP("ui::MessageWords", "Information")},
    {"Confirm", QT_TRANSLATE_NOOP("ui::MessageWords", "Confirm")},
    {"Yes", QT_TRANSLATE_NOOP("ui::MessageWords", "&Yes")},
    {"No", QT_TRANSLATE_NOOP("ui::MessageWords", "&No")},
    {"OK", QT_TRANSLATE_NOOP("ui::MessageWords", "OK")},
    {"Cancel", QT_TRANSLATE_NOOP("ui::MessageWords", "Cancel")},
    {"Abort", QT_TRANSLATE_NOOP("ui::MessageWords", "&Abort")},
    {"Retry", QT_TRANSLATE_NOOP("ui::MessageWords", "&Retry")},
    {"Ignore", QT_TRANSLATE_NOOP("ui::MessageWords", "&Ignore")},
    {"All", QT_TRANSLATE_NOOP("ui::MessageWords", "&All")},
    {"No To All", QT_TRANSLATE_NOOP("ui::MessageWords", "N&o to All")},
    {"Yes To All", QT_TRANSLATE_NOOP("ui::MessageWords", "Yes to &All")},
    {"Help", QT_TRANSLATE_NOOP("ui::MessageWords", "&Help")},
}};

std::array<QString, kMessageWordCount>& activeWords() {
    static std::array<QString, kMessageWordCount> words;
    return words;
}

} // namespace

QString messageWordKey(MessageWord word) {
    return QString::fromLatin1(kWords[int(word)].key);
}

// An empty replacement means none, so a word cannot be set to show as blank.
QString messageWord(MessageWord word) {
    const QString& active = activeWords()[int(word)];
    return active.isEmpty() ? QString::fromUtf8(kWords[int(word)].builtIn) : active;
}

// Passing an empty text restores the built-in word.
void setMessageWord(MessageWord word, const QString& text) {
    activeWords()[int(word)] = text;
}

void resetMessageWords() {
    for (QString& w : activeWords())
        w.clear();
}

} // namespace ui
