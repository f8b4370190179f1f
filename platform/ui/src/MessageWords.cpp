#include "ui/MessageWords.h"

namespace ui {
namespace {

struct WordInfo {
    const char* key;
    const char* builtIn;
};

constexpr std::array<WordInfo, kMessageWordCount> kWords{{
    {"Warning", "Warning"},
    {"Error", "Error"},
    {"Information", "Information"},
    {"Confirm", "Confirm"},
    {"Yes", "&Yes"},
    {"No", "&No"},
    {"OK", "OK"},
    {"Cancel", "Cancel"},
    {"Abort", "&Abort"},
    {"Retry", "&Retry"},
    {"Ignore", "&Ignore"},
    {"All", "&All"},
    {"No To All", "N&o to All"},
    {"Yes To All", "Yes to &All"},
    {"Help", "&Help"},
}};

std::array<QString, kMessageWordCount>& activeWords() {
    static std::array<QString, kMessageWordCount> words;
    return words;
}

} // namespace

QString messageWordKey(MessageWord word) {
    return QString::fromLatin1(kWords[int(word)].key);
}

QString messageWord(MessageWord word) {
    const QString& active = activeWords()[int(word)];
    return active.isEmpty() ? QString::fromUtf8(kWords[int(word)].builtIn) : active;
}

void setMessageWord(MessageWord word, const QString& text) {
    activeWords()[int(word)] = text;
}

void resetMessageWords() {
    for (QString& w : activeWords())
        w.clear();
}

} // namespace ui
