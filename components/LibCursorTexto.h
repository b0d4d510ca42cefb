#pragma once
// The text cursor of the library's text controls: the plain memo (QPlainTextEdit) and the rich edit
// (QTextEdit) have the same cursor calls but no common base class that declares them.
#include <QTextCursor>

// Puts the cursor after the last character and scrolls it into view: memos that go on a text
// (notes, histories) are entered at its end, ready for the next line.
template <class TEditor> void PoeCursorNoFim(TEditor* Editor) {
    QTextCursor c = Editor->textCursor();
    c.movePosition(QTextCursor::End);
    Editor->setTextCursor(c);
    Editor->ensureCursorVisible();
}
