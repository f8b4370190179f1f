#pragma once
// The pictures of the tool buttons that every report screen shows: preview (a page under a magnifying
// glass), print (a printer with its sheet) and exit (an open door with an arrow leaving it), and those of
// the lookup dialogs: accept (a tick), cancel (a cross), search (a magnifying glass), table (a grid).
// Drawn here rather than taken from the style, whose generic icons say nothing of these actions.
#include <QIcon>

QIcon PreviewIcon();
QIcon PrintIcon();
QIcon ExitIcon();
QIcon OkIcon();
QIcon CancelIcon();
QIcon SearchIcon();
QIcon TableIcon();
