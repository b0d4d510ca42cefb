/*
 * Builds the common window of the import dialogs and controls when an import may run. A path typed
 * or picked reaches Confirma, which checks that the file exists and hands it to the derived
 * dialog's ImportaConfirmado. The datasets that import fills come from NovoDataSet, share one
 * module connection and belong to the dialog, which closes them when it is destroyed.
 */
#include "components/FLibDialogoImportacao.h"

#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibDMClient.h"
#include "platform/remote/RemoteServer.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TDialogoImportacao::TDialogoImportacao(QWidget* owner, const QString& Nome, const QString& Titulo,
                                       const QString& Filtro)
    : QDialog(owner), filtro_(Filtro) {
    setObjectName(Nome);
    setWindowTitle(Titulo);
    Corpo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    auto* linha = new QHBoxLayout;
    EdArquivo = new QLineEdit(this);
    EdArquivo->setObjectName(u"EdArquivo"_s);
    EdArquivo->setMinimumWidth(360);
    EdArquivo->installEventFilter(this);
    BtnArquivo = new QToolButton(this);
    BtnArquivo->setObjectName(u"BtnArquivo"_s);
    BtnArquivo->setText(u"..."_s);
    linha->addWidget(EdArquivo, 1);
    linha->addWidget(BtnArquivo);
    f->addRow(u"Arquivo Texto"_s, linha);
    Corpo->addLayout(f);
    CBAtualizaCadastros = new QCheckBox(u"Realiza atualização de cadastros já existentes."_s, this);
    CBAtualizaCadastros->setObjectName(u"CBAtualizaCadastros"_s);
    Corpo->addWidget(CBAtualizaCadastros);
    auto* botoes = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    Corpo->addLayout(botoes);
    auto* status = new QStatusBar(this);
    status->setObjectName(u"StatusBar"_s);
    Gauge = new QProgressBar(status);
    Gauge->setObjectName(u"Gauge"_s);
    Gauge->setVisible(false);
    status->addWidget(Gauge, 1);
    Corpo->addWidget(status);
    connect(BtnArquivo, &QToolButton::clicked, this, [this] { EscolheArquivo(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);

    // NovoDataSet hands this connection out as a bare pointer, so it has to outlive the datasets.
    // The header declares conexao_ before datasets_, and members are destroyed in reverse order,
    // which keeps that true.
    conexao_ = ConexaoModulo(u"DMImportacoes"_s);
}

// Closing runs backwards through the order of creation, so a derived dialog has to create a master
// before its details.
TDialogoImportacao::~TDialogoImportacao() {
    // details first: they hang on their master's fields
    for (auto it = datasets_.rbegin(); it != datasets_.rend(); ++it)
        (*it)->Close();
}

// The pointer returned stays valid while the dialog lives: the vector owns the dataset and its
// growth moves only the unique_ptr. Callers must not delete it.
TCvClientDataSet* TDialogoImportacao::NovoDataSet(const QString& Nome, const QString& Provider) {
    auto ds = std::make_unique<TCvClientDataSet>(Nome, this);
    if (!Provider.isEmpty()) {
        ds->SetRemoteServer(conexao_.get());
        ds->SetProviderName(Provider);
    }
    datasets_.push_back(std::move(ds));
    return datasets_.back().get();
}

// The name must match exactly; the first dataset created wins on a duplicate, and an unknown name
// gives null.
TCvClientDataSet* TDialogoImportacao::DataSet(const QString& Nome) const {
    for (const auto& d : datasets_)
        if (d->Name() == Nome) return d.get();
    return nullptr;
}

// The parameter hides the global function of the same name, hence the :: in the call below.
void TDialogoImportacao::MostraFalha(TCvClientDataSet* Dados, const QString& Mensagem) {
    Gauge->setVisible(false);
    if (Dados->Active()) Dados->CancelUpdates();
    ::Mensagem(Mensagem, 1);
}

bool TDialogoImportacao::eventFilter(QObject* Objeto, QEvent* Evento) {
    // Ctrl or Alt with the down arrow opens the file dialog, as the file edits do
    if (EhTeclaAbreLista(Objeto, Evento, EdArquivo)) {
        EscolheArquivo();
        return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
}

void TDialogoImportacao::EscolheArquivo() {
    // A cancelled file dialog returns an empty string, and the path already in the edit then
    // stays.
    const QString a = QFileDialog::getOpenFileName(this, QString(), EdArquivo->text(), filtro_);
    if (!a.isEmpty()) EdArquivo->setText(a);
}

void TDialogoImportacao::Confirma() {
    // A second click while a file is being imported (a double click, or a click served between
    // two lines) would import the same file again inside the first import.
    if (importando_) return;
    // The path may have been typed, so it is checked here. This exit comes before importando_ is
    // set, so the user can correct the path and confirm again.
    if (!QFile::exists(EdArquivo->text())) {
        ::Mensagem(u"Arquivo não localizado."_s, 1);
        EdArquivo->setFocus();
        return;
    }
    importando_ = true;
    BtnConfirma->setEnabled(false);
    // The destructor frees the flag and the button on every way out of the import, an exception
    // included. It uses the dialog, so ImportaConfirmado must not delete it.
    struct Fim {
        TDialogoImportacao* d;
        ~Fim() {
            d->importando_ = false;
            d->BtnConfirma->setEnabled(true);
        }
    } fim{this};
    ImportaConfirmado(EdArquivo->text());
}
