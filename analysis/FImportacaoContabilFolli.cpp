/*
 * Replaces a company's chart of accounts with the one read from an external accounting file. The
 * user's path is checked, Leitor turns the file into a list of accounts, and that list is copied
 * over the rows cdsPlano_ has loaded from the server, then saved in one transaction. Problems in
 * the source or on the server surface as exceptions, which Importa turns into a message; a refused
 * save comes back as false. In both cases the form stays open for another try.
 */
#include "analysis/FImportacaoContabilFolli.h"

#include "analysis/PlanoContasExterno.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibCursorEspera.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The source file's name in the outside system, its year replaced by the current one.
constexpr const char16_t* kArquivoFonte = u"P_0_2008.Mdb";
} // namespace

TImportacaoContabilFolli::TImportacaoContabilFolli(QWidget* Owner)
    : QDialog(Owner), Leitor(std::make_unique<TLeitorPlanoContasMdb>()) {
    setObjectName(u"ImportacaoContabilFolli"_s);
    setWindowTitle(u"Importação do Plano de Contas do Sistema de Contabilidade da Folli Informática"_s);
    auto* arquivo = new QHBoxLayout;
    EdArquivo = new QLineEdit(this);
    EdArquivo->setObjectName(u"EdArquivo"_s);
    EdArquivo->setMinimumWidth(420);
    // The field's events pass through this form's eventFilter, which is how the list-opening key
    // reaches EscolheArquivo while the cursor is in the text.
    EdArquivo->installEventFilter(this);
    BtnArquivo = new QToolButton(this);
    BtnArquivo->setObjectName(u"BtnArquivo"_s);
    BtnArquivo->setText(u"..."_s);
    arquivo->addWidget(EdArquivo);
    arquivo->addWidget(BtnArquivo);
    BtnImporta = new QPushButton(u"&Importa"_s, this);
    BtnImporta->setObjectName(u"BtnImporta"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImporta);
    botoes->addWidget(BtnSair);
    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(new QLabel(u"Arquivo"_s, this));
    corpo->addLayout(arquivo);
    corpo->addLayout(botoes);
    // The suggested path need not exist; it is checked when the import starts.
    EdArquivo->setText(ArquivoPadrao());
    connect(BtnArquivo, &QToolButton::clicked, this, [this] { EscolheArquivo(); });
    connect(BtnImporta, &QPushButton::clicked, this, [this] { Importa(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares the types held by unique_ptr. Members die
// in reverse order, so cdsPlano_ goes before the conexao_ it points to.
TImportacaoContabilFolli::~TImportacaoContabilFolli() = default;

// Builds a path without looking at the disk: in 2031 it gives P_0_2031.Mdb inside the home folder.
QString TImportacaoContabilFolli::ArquivoPadrao() {
    QString nome = QString::fromUtf16(kArquivoFonte);
    nome.replace(u"2008"_s, QString::number(QDate::currentDate().year()));
    return QDir::home().filePath(nome);
}

// An empty field or a folder's path fails as well, since isFile accepts neither.
bool TImportacaoContabilFolli::ValidaArquivo() {
    if (QFileInfo(EdArquivo->text()).isFile()) return true;
    Mensagem(u"Arquivo não existe."_s, 1);
    EdArquivo->setFocus();
    return false;
}

void TImportacaoContabilFolli::EscolheArquivo() {
    const QString escolhido = QFileDialog::getOpenFileName(this, windowTitle(), EdArquivo->text(),
                                                           u"Arquivo Folli (*.Mdb);;Arquivo Texto (*.TXT)"_s);
    // A cancelled dialog returns an empty string, so the path already in the field is kept.
    if (!escolhido.isEmpty()) EdArquivo->setText(escolhido);
    EdArquivo->setFocus();
}

bool TImportacaoContabilFolli::eventFilter(QObject* o, QEvent* e) {
    if (EhTeclaAbreLista(o, e, EdArquivo)) {
        EscolheArquivo();
        // Returning true consumes the key, so the text field doesn't also process it.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TImportacaoContabilFolli::Importa() {
    if (!ValidaArquivo()) return;
    bool gravou = false;
    try {
        // gravou is captured by reference and read after the call, so the work must have finished
        // by the time the wait box returns.
        ExecutaAguardeProcessando(this, u"Importando Plano de Contas."_s, nullptr,
                                  [this, &gravou] { gravou = ImportaPlanoContas(); }, nullptr);
    } catch (const std::exception& e) {
        // Exception hands over its text as a QString; other exceptions offer just bytes, decoded
        // in the local encoding.
        const auto* ex = dynamic_cast<const Exception*>(&e);
        Mensagem(ex ? ex->Message() : QString::fromLocal8Bit(e.what()), 1);
        return;
    }
    if (gravou) accept();
}

// The source is read and counted before anything is asked of the server, so an unreadable or empty
// file stops the import with the stored chart untouched.
bool TImportacaoContabilFolli::ImportaPlanoContas() {
    CursorEspera espera;
    const QList<TContaPlanoExterno> fonte = Leitor->LePlano(EdArquivo->text());
    // a source whose every account is marked deleted carries no chart: it must not empty this one
    if (ContasAImportar(fonte) == 0) throw Exception(u"Não há Plano a importar."_s);
    // Built on the first import and reused by later tries. Connection and provider must be set
    // before FetchParams, which asks that provider for its parameters.
    if (!cdsPlano_) {
        conexao_ = ConexaoModulo(u"DmCadPlanoContasContabil"_s);
        cdsPlano_ = std::make_unique<TCvClientDataSet>(u"cdsPlanoContasContabil"_s, this);
        cdsPlano_->SetRemoteServer(conexao_.get());
        cdsPlano_->SetProviderName(u"dspPlanoContasContabil"_s);
        cdsPlano_->FetchParams();
    }
    // every row of the company's chart and of its group's (the server reads the group of the
    // company it is given, which must be one the user may use)
    TParams& p = cdsPlano_->Params();
    for (int i = 0; i < p.Count(); ++i) {
        const QString nome = p[i].Name().toUpper();
        // With company 7 in group 3, PK gets 0, FK_GRUPOEMPRESAS gets 3 and a parameter of any
        // other name gets 7.
        p[i].SetAsInteger(nome == QLatin1String("PK")                 ? 0
                          : nome == QLatin1String("FK_GRUPOEMPRESAS") ? (Ambiente ? Ambiente->PkGrupoEmpresas : 0)
                                                                      : (Ambiente ? Ambiente->PkEmpresa : 0));
    }
    // Must follow the loop above, so that the rows are fetched with the new values.
    cdsPlano_->Reabre();
    // the keys of the new rows in one reading of the generator
    const int novas = ContasAImportar(fonte);
    // Sized by the accounts to import, not by the length of fonte, so accounts marked deleted use
    // up no keys.
    const int64_t chave = novas > 0 ? ReservaGenerator(u"G_PLANOCONTASCONTABIL"_s, novas) : 0;
    CopiaPlanoContas(*cdsPlano_, fonte, chave, [](TClientDataSet& ds) {
        if (Ambiente) Ambiente->SetFieldEmpresa(ds, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
    });
    if (GravaDataSetTransacao(*cdsPlano_)) return true;
    // cdsPlano_ outlives this call, so the refused changes are dropped here instead of lingering
    // in it.
    cdsPlano_->CancelUpdates();
    return false;
}

// The access right is checked before the form exists. The unique_ptr frees the form on return,
// without waiting for Owner to be destroyed.
void AbreImportacaoContabilFolli(QWidget* Owner) {
    if (!VerificaDireito(u"ImportacaoContabilFolli"_s, tdAcesso)) return;
    std::unique_ptr<TImportacaoContabilFolli> form(new TImportacaoContabilFolli(Owner));
    ShowFormModal(form.get());
}
