/*
 * Puts the text of file dialogs into Portuguese by laying a proxy over their file system model and
 * rewriting only what is displayed. An event filter on the application object waits for a dialog's
 * Show event and attaches the proxy there, so the code that creates a dialog has nothing to do.
 * Columns, roles and headers not handled here fall through to the base proxy.
 */
#include "client/LibDialogosArquivo.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// "Pasta", "Arquivo txt": the toolkit's own text here has no Portuguese.
QString TipoArquivo(const QFileSystemModel& Modelo, const QModelIndex& Indice) {
    const QFileInfo f = Modelo.fileInfo(Indice);
    // Tested before the suffix, so a folder named "v1.2" stays "Pasta". For files only the part
    // after the last dot counts: "a.tar.gz" gives "Arquivo gz".
    if (f.isDir()) return u"Pasta"_s;
    const QString sufixo = f.suffix();
    return sufixo.isEmpty() ? u"Arquivo"_s : u"Arquivo "_s + sufixo;
}

const QLocale& Brasil() {
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// Name, size, kind, date: the columns of the file system model.
class TModeloArquivosPtBr : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& Indice, int Papel) const override {
        auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
        if (fs && Indice.isValid() && Papel == Qt::DisplayRole) {
            // The view's index belongs to the proxy; the file system model accepts only its own.
            const QModelIndex origem = mapToSource(Indice);
            switch (Indice.column()) {
            case 1:
                return fs->isDir(origem) ? QString() : Brasil().formattedDataSize(fs->size(origem));
            case 2:
                return TipoArquivo(*fs, origem);
            case 3:
                return Brasil().toString(fs->lastModified(origem), u"dd/MM/yyyy HH:mm"_s);
            default:
                break;
            }
        }
        return QIdentityProxyModel::data(Indice, Papel);
    }

    QVariant headerData(int Secao, Qt::Orientation Orientacao, int Papel) const override {
        if (Orientacao == Qt::Horizontal && Papel == Qt::DisplayRole) {
            switch (Secao) {
            case 0:
                return u"Nome"_s;
            case 1:
                return u"Tamanho"_s;
            case 2:
                return u"Tipo"_s;
            case 3:
                return u"Data de Modificação"_s;
            default:
                break;
            }
        }
        return QIdentityProxyModel::headerData(Secao, Orientacao, Papel);
    }
};

// Each file dialog, when it first shows, gets the model above over its own.
class TGanchoDialogosArquivo : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override {
        // Show comes again at each reopening; the proxyModel() test prevents a second proxy and
        // leaves alone a dialog that brought its own.
        if (Evento->type() == QEvent::Show)
            if (auto* d = qobject_cast<QFileDialog*>(Objeto); d && !d->proxyModel())
                d->setProxyModel(new TModeloArquivosPtBr(d));
        // True would swallow the event before the object received it.
        return false;
    }
};

} // namespace

void InstalaDialogosArquivoEmPortugues() {
    auto* app = QCoreApplication::instance();
    // The object name marks the hook as installed, so a second call adds no second filter.
    if (!app || app->findChild<QObject*>(u"GanchoDialogosArquivo"_s, Qt::FindDirectChildrenOnly)) return;
    auto* g = new TGanchoDialogosArquivo(app);
    g->setObjectName(u"GanchoDialogosArquivo"_s);
    app->installEventFilter(g);
}
