#pragma once
// The busy cursor while the program waits for the server or walks a dataset; the previous cursor
// comes back when the scope ends, also when an exception passes. Nothing happens without a GUI.
#include <QCoreApplication>
#include <QGuiApplication>

class CursorEspera {
public:
    explicit CursorEspera(Qt::CursorShape forma = Qt::BusyCursor)
        : ativo_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (ativo_) QGuiApplication::setOverrideCursor(forma);
    }
    ~CursorEspera() {
        if (ativo_) QGuiApplication::restoreOverrideCursor();
    }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

private:
    bool ativo_;
};
