#include "reports/FSelRelatorioCodigos.h"

#include "components/CLibDbLookupComboBox.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/remote/ConsultasProprias.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Without a chosen code the list runs from the first to the last code a register can have.
constexpr int kCodigoMaximo = 999999;

TCvDbLookupComboBox* LookupSelecao(QWidget* Pai, const QString& Nome, const QString& Sql) {
    auto* c = new TCvDbLookupComboBox(Pai);
    c->setObjectName(Nome);
    c->setMinimumWidth(110);
    if (!Sql.isEmpty()) {
        c->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
        c->SetProviderName(NomeProviderGenerico);
        c->SetSQL(Sql);
        c->ListNomeTabelas = u"T"_s;
    }
    c->SetKeyField(u"PK"_s);
    c->SetKeyFieldDisplay(u"CODIGO"_s);
    c->KeyFieldAssociado = u"DESCRICAO"_s;
    c->ListField = u"T.CODIGO;T.DESCRICAO"_s;
    c->ListFieldDisplay = u"Código;Descrição"_s;
    auto* associado = new QLineEdit(Pai);
    associado->setObjectName(u"Ed"_s + Nome.mid(4));
    associado->setReadOnly(true);
    associado->setFocusPolicy(Qt::NoFocus);
    c->SetEditAssociado(associado);
    return c;
}

void DefineParametro(TCvDbLookupComboBox* c, const QString& Nome, int Valor) {
    TParams& p = c->Params();
    if (TParam* existente = p.FindParam(Nome))
        existente->SetAsInteger(Valor);
    else
        p.CreateParam(ftInteger, Nome).SetAsInteger(Valor);
}

int CodigoEscolhido(TCvDbLookupComboBox* c, int SemEscolha) {
    const QString texto = c->GetAsTextSemLiterais().trimmed();
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    return ok ? codigo : SemEscolha;
}
} // namespace

QStringList ParametrosSelRelatorio(int PkEmpresa, int PkGrupoEmpresas, int CodigoInicial, int CodigoFinal) {
    return {u"FK_Empresas="_s + QString::number(PkEmpresa),
            u"FK_GrupoEmpresas="_s + QString::number(PkGrupoEmpresas),
            u"CodigoInicial="_s + QString::number(CodigoInicial),
            u"CodigoFinal="_s + QString::number(CodigoFinal)};
}

QString TituloSelRelatorio(const QString& Titulo, int CodigoInicial, int CodigoFinal) {
    return Titulo + StrZero(CodigoInicial, 6) + u" ate:"_s + StrZero(CodigoFinal, 6);
}

TSelRelatorioCodigos::TSelRelatorioCodigos(QWidget* owner, const TDefinicaoSelRelatorio& Definicao)
    : QDialog(owner), definicao_(Definicao) {
    setObjectName(Definicao.NomeForm);
    setWindowTitle(Definicao.Titulo);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    // the records of the company, or of its group when it has one
    const QString registros =
        u"Select T.PK, T.%1 as CODIGO, T.DESCRICAO From %2 T Where ((:FK_GRUPOEMPRESAS <> 0 and "
        "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or (:FK_GRUPOEMPRESAS = 0 and T.FK_EMPRESAS = "
        ":FK_EMPRESAS)) and "
        "ClausulaLookup"_s.arg(Definicao.ColunaCodigo, Definicao.Tabela);
    DbLCCodigoInicial = LookupSelecao(this, u"DbLCCodigoInicial"_s, registros);
    DbLCCodigoFinal = LookupSelecao(this, u"DbLCCodigoFinal"_s, registros);
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    for (auto* c : {DbLCCodigoInicial, DbLCCodigoFinal}) {
        DefineParametro(c, u"FK_GRUPOEMPRESAS"_s, grupo);
        DefineParametro(c, u"FK_EMPRESAS"_s, empresa);
    }
    // the layouts of this report that the user may use, as the server decides for the connection
    DbLCLayout = LookupSelecao(this, u"DbLCLayout"_s, QString());
    DbLCLayout->ListField = u"CODIGO;DESCRICAO"_s;
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    CarregaLayouts();
    DbLCLayout->SetBotaoAdicional(true);
    DbLCLayout->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
        iPkRetorno = AbreLibCadConfigRelatorios(this, PkLayout());
        CarregaLayouts();
    };
    auto linha = [&](const QString& Legenda, TCvDbLookupComboBox* c) {
        auto* h = new QHBoxLayout;
        h->addWidget(c);
        if (auto* associado = findChild<QLineEdit*>(u"Ed"_s + c->objectName().mid(4)))
            h->addWidget(associado, 1);
        f->addRow(Legenda, h);
    };
    linha(u"Código Inicial"_s, DbLCCodigoInicial);
    linha(u"Código Final"_s, DbLCCodigoFinal);
    linha(u"Layout"_s, DbLCLayout);

    auto* botoes = new QHBoxLayout;
    BtnImprime = new QPushButton(u"Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TSelRelatorioCodigos::~TSelRelatorioCodigos() {
    DbLCLayout->SetCDSExplicito(nullptr);
}

void TSelRelatorioCodigos::CarregaLayouts() {
    DbLCLayout->SetCDSExplicito(nullptr);
    cdsLayouts_->Close();
    cdsLayouts_->FieldDefs().clear();
    try {
        auto ds = CriaConsultaGenerica(QString::fromUtf16(kSqlLayoutsPermitidos),
                                       {{u"iFkSelectsRelatorios"_s, definicao_.IdentificadorRelatorio},
                                        {u"iPkSistema"_s, Ambiente ? int(Ambiente->PkSistema) : 0},
                                        {u"iPkUsuario"_s, Ambiente ? Ambiente->PkUsuario : 0}});
        ds->Open();
        ds->CopyStructureTo(*cdsLayouts_, true);
        for (TFieldDef& d : cdsLayouts_->FieldDefs())
            d.Required = false;
        cdsLayouts_->CreateDataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            ds->CopyRecordTo(*cdsLayouts_);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        return;
    }
    DbLCLayout->SetCDSExplicito(cdsLayouts_.get());
}

int TSelRelatorioCodigos::CodigoInicial() const {
    return CodigoEscolhido(DbLCCodigoInicial, 0);
}

int TSelRelatorioCodigos::CodigoFinal() const {
    return CodigoEscolhido(DbLCCodigoFinal, kCodigoMaximo);
}

int TSelRelatorioCodigos::PkLayout() const {
    // the layout whose code the lookup shows, among those the user may use
    const QString codigo = DbLCLayout->GetAsTextSemLiterais().trimmed();
    if (codigo.isEmpty() || !cdsLayouts_->Active()) return 0;
    for (cdsLayouts_->First(); !cdsLayouts_->Eof(); cdsLayouts_->Next())
        if (cdsLayouts_->FieldByName(u"CODIGO")->AsString().trimmed() == codigo)
            return cdsLayouts_->FieldByName(u"PK")->AsInteger();
    return 0;
}

QStringList TSelRelatorioCodigos::Parametros() const {
    return ParametrosSelRelatorio(Ambiente ? Ambiente->PkEmpresa : 0,
                                  Ambiente ? Ambiente->PkGrupoEmpresas : 0, CodigoInicial(), CodigoFinal());
}

QString TSelRelatorioCodigos::TituloRelatorio() const {
    return TituloSelRelatorio(definicao_.TituloRelatorio, CodigoInicial(), CodigoFinal());
}

void TSelRelatorioCodigos::Imprime() {
    try {
        ExecutaRelatorioCustomizado(this, PkLayout(), TituloRelatorio(), Parametros(), false, false);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
}
