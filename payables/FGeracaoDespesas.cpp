/*
 * Collects a month, a range of expense templates and a range of suppliers, and has the server
 * generate the títulos for them in one transaction. The constructor builds the controls and ties
 * the dataset to its remote provider. Confirma() validates, fills the parameters and opens that
 * dataset, whose row brings back the number generated. An error is rolled back and shown, and the
 * dialog closes after success and failure alike once validation has passed.
 */
#include "payables/FGeracaoDespesas.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "payables/ListasCicloParcelas.h"
#include "payables/RegrasOrdensDespesas.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kSqlDespesas =
    u"Select T.PK, T.CODIGO, T.DESCRICAOHISTORICO From DESPESASFIXAS T Where T.FK_EMPRESAS = :FK_EMPRESAS and "
    "ClausulaLookup"_s;
// One of the three flags is enough, so an entity marked only as TRANSPORTADORA is listed too,
// whether it belongs to the company or to its group.
const QString kSqlFornecedores =
    u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where (T.FK_EMPRESAS = :FK_EMPRESAS or T.FK_GRUPOEMPRESAS = "
    ":FK_GRUPOEMPRESAS) and (T.FORNECEDOR = 'S' or T.DESPESA = 'S' or T.TRANSPORTADORA = 'S') and ClausulaLookup"_s;

// The ranges are sent as codes, not as primary keys. A value that is not a number becomes 0.
int Codigo(const TCvDbLookupComboBox* c) {
    return ColunaEscolhida(c, u"CODIGO"_s).toInt();
}

} // namespace

TGeracaoDespesas::TGeracaoDespesas(QWidget* owner) : QDialog(owner) {
    setObjectName(u"GeracaoDespesas"_s);
    setWindowTitle(u"Geração de Despesas Fixas"_s);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    EDMes = new TCvEditChar(this);
    EDMes->setObjectName(u"EDMes"_s);
    EDMes->SetPicture(u"99/9999"_s);
    EDMes->Corvane()->Obrigatorio = true;
    f->addRow(u"Mês/Ano"_s, EDMes);
    // clang-format off
    DBLCBDespesasInicial   = NovoLookupFinanceiro(this, u"DBLCBDespesasInicial"_s,   kSqlDespesas,     u"CODIGO"_s, u"DESCRICAOHISTORICO"_s);
    DBLCBDespesasFinal     = NovoLookupFinanceiro(this, u"DBLCBDespesasFinal"_s,     kSqlDespesas,     u"CODIGO"_s, u"DESCRICAOHISTORICO"_s);
    DBLCBFornecedorInicial = NovoLookupFinanceiro(this, u"DBLCBFornecedorInicial"_s, kSqlFornecedores, u"CODIGO"_s, u"NOME"_s);
    DBLCBFornecedorFinal   = NovoLookupFinanceiro(this, u"DBLCBFornecedorFinal"_s,   kSqlFornecedores, u"CODIGO"_s, u"NOME"_s);
    // clang-format on
    DBLCBDespesasInicial->AbreTabelaEofBof = atBof;
    DBLCBDespesasFinal->AbreTabelaEofBof = atEof;
    // the range opens on the lowest and the highest code
    if (Ambiente && Ambiente->RemoteServer) {
        // The prefill is a convenience: if the server cannot be read, the form still opens and the
        // user picks the range.
        try {
            DBLCBDespesasInicial->ReabreTabelaEofBof();
            DBLCBDespesasFinal->ReabreTabelaEofBof();
        } catch (const std::exception&) {
        }
    }
    for (TCvDbLookupComboBox* c : {DBLCBFornecedorInicial, DBLCBFornecedorFinal})
        c->SetMinimoParaSelect(3);
    f->addRow(u"Despesa Inicial"_s, DBLCBDespesasInicial);
    f->addRow(u"Despesa Final"_s, DBLCBDespesasFinal);
    f->addRow(u"Fornecedor Inicial"_s, DBLCBFornecedorInicial);
    f->addRow(u"Fornecedor Final"_s, DBLCBFornecedorFinal);
    auto* b = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    for (QPushButton* p : {BtnConfirma, BtnCancela}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
        // then start the generation.
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    v->addLayout(b);
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);

    // conexao_ is declared before cds_ in the class, so it is destroyed after the dataset that
    // uses it.
    conexao_ = ConexaoModulo(u"DmGeracaoDespesas"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsGeracaoDespesas"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspGeracaoDespesas"_s);
    const QDate hoje = QDate::currentDate();
    // The month is padded to two digits to fit the 99/9999 picture: March 2025 gives 03/2025.
    EDMes->SetText(u"%1/%2"_s.arg(hoje.month(), 2, 10, QChar(u'0')).arg(hoje.year()));
}

TGeracaoDespesas::~TGeracaoDespesas() {
    cds_->Close();
}

int TGeracaoDespesas::Confirma() {
    if (!ValidaControles(this)) return -1;
    // From here on the value returned by MesAnoGeracao is used, for the server and the messages,
    // not the text as typed. A rejected month leaves the dialog open for correction.
    const std::optional<QString> mes = MesAnoGeracao(EDMes->Text());
    if (!mes) {
        Mensagem(u"Mês inválido: informe o mês e o ano (MM/AAAA)."_s, 1, 2);
        EDMes->setFocus();
        return -1;
    }
    TCvClientDataSet& ds = *cds_;
    // The dataset is closed and its parameters are set before Open() below, which is the call that
    // sends them.
    ds.Close();
    PreparaParametros(ds);
    DefineParametroCiclo(ds, ftInteger, u"CodDespesaInicial"_s, Codigo(DBLCBDespesasInicial));
    DefineParametroCiclo(ds, ftInteger, u"CodDespesaFinal"_s, Codigo(DBLCBDespesasFinal));
    DefineParametroCiclo(ds, ftInteger, u"CodFornecedorInicial"_s, Codigo(DBLCBFornecedorInicial));
    DefineParametroCiclo(ds, ftInteger, u"CodFornecedorFinal"_s, Codigo(DBLCBFornecedorFinal));
    // Without an Ambiente the company goes as 0.
    DefineParametroCiclo(ds, ftInteger, u"PkEmpresa"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    DefineParametroCiclo(ds, ftString, u"MesAno"_s, *mes);
    int gerados = -1;
    try {
        AguardeProcessando(this, u"Aguarde Gerando Despesas Fixas"_s, [&ds, &gerados] {
            // The order matters: the transaction starts before the open, the count is read while
            // the row is still there, and the commit comes last, so an error in any of these steps
            // reaches the rollback.
            EnviaInicioTransacao(ds);
            try {
                ds.Open();
                gerados = ds.IsEmpty() ? 0 : ds.FieldByName(u"QUANTIDADE")->AsInteger();
                ds.Close();
                EnviaCommit(ds);
            } catch (...) {
                // The count may already have been read when the commit fails, so it is reset.
                gerados = -1;
                // A failing rollback is swallowed so that the throw below passes on the first
                // error, the one that explains what happened.
                try {
                    EnviaRollBack(ds);
                } catch (const std::exception&) {
                }
                throw;
            }
        });
    } catch (const std::exception& e) {
        Mensagem(u"Erro na geração das despesas fixas: "_s + QString::fromUtf8(e.what()), 1, 2);
        // The dialog result is Accepted here too; only the return value tells failure from
        // success.
        accept();
        return -1;
    }
    // Zero is a normal, committed outcome and gets its own message; -1 is kept for failure.
    if (gerados == 0)
        Mensagem(u"Nenhum título gerado para %1."_s.arg(*mes), 2, 2);
    else
        Mensagem(u"Títulos gerados para %1: %2."_s.arg(*mes).arg(gerados), 2, 2);
    accept();
    return gerados;
}

void AbreGeracaoDespesas(QWidget* Owner) {
    // The form is built before the check because its object name is the key of the access right.
    // Renaming the object in the constructor would change the right that is looked up.
    auto form = std::make_unique<TGeracaoDespesas>(Owner);
    if (!VerificaDireito(form->objectName(), tdAcesso)) return;
    ShowFormModal(form.get());
}
