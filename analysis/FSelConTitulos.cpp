/*
 * Builds one selection dialog in several variants for payable and receivable títulos, chosen by a
 * member value and a side, "P" or "R". The Abre functions check the permission for that pair,
 * create the form and show it; MontaTela then creates just the controls the variant needs and
 * leaves the others null, which later methods test for. Filtro gathers the controls into one
 * structure for all variants. From there the two consultation variants open a result form through
 * Consulta, while the report variants go through Imprime, which combines the chosen layout, a
 * title and a parameter list.
 */
#include "analysis/FSelConTitulos.h"

#include "analysis/FConBaixaTitulos.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using M = TMembroConTitulos;

// the records of the company's group, and those kept by the company itself
const QString kEscopo = u"((:FK_GRUPOEMPRESAS <> 0 and T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or "
                        "T.FK_EMPRESAS = :FK_EMPRESAS)"_s;
// On the payable side carriers and expense entities count as well as suppliers, since any of them
// can be owed money. The alias T must be the ENTIDADES table.
const QString kFornecedores = u"(T.FORNECEDOR = 'S' or T.TRANSPORTADORA = 'S' or T.DESPESA = 'S')"_s;
const QString kClientes = u"T.CLIENTE = 'S'"_s;
// The sellers of the company or its group (those of a database that keeps no owner are everyone's),
// as the receivable título offers them.
const QString kSqlVendedores =
    u"Select T.PK, T.CODIGO, T.NOME From VENDEDOR T Where (T.FK_EMPRESAS = :FK_EMPRESAS or "
    "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS or (T.FK_EMPRESAS is null and T.FK_GRUPOEMPRESAS is null)) and "
    "ClausulaLookup"_s;

// Separates the variants that print from the two that open a result form. A value added to the
// enumeration is treated as a report until it is excluded here.
bool EhRelatorio(M m) {
    return m != M::Titulos && m != M::Baixas;
}

// The three variants that classify by an axis; their texts, permissions and report numbers come
// from a descriptor instead of from the switches in this unit.
bool Dimensao(M m) {
    return m == M::PagRecCentroCusto || m == M::PagRecAreas || m == M::PagRecClassFinan;
}

// Anything that is not Areas or ClassFinan yields CentroCusto, so callers must first make sure
// that the member is one of the three axes, by Dimensao or by handling the others earlier in a
// switch.
TDimensaoPagRec DimensaoDe(M m) {
    return m == M::PagRecAreas        ? TDimensaoPagRec::Areas
           : m == M::PagRecClassFinan ? TDimensaoPagRec::ClassFinan
                                      : TDimensaoPagRec::CentroCusto;
}

QString NomeLado(const QString& Lado) {
    return LadoPagar(Lado) ? u"Pagar"_s : u"Receber"_s;
}

// Gives the object name, which is the same for both sides; the permission name that tells them
// apart comes from DireitoSelConTitulos. The switch has no default, so a compiler can warn when a
// new member is not handled.
QString NomeForm(M m) {
    switch (m) {
    case M::Titulos:
        return u"SelConTitulosPagarReceber"_s;
    case M::Baixas:
        return u"SelConBaixaTitulos"_s;
    case M::ComBaixa:
        return u"SelConTitulosPagarComBaixa"_s;
    case M::ContasPagarReceber:
        return u"SelRelContasPagarReceber"_s;
    case M::PrazoMedio:
        return u"SelRelPrazoMedioVencimento"_s;
    case M::PorVendedor:
        return u"SelRelTitulosPorVendedor"_s;
    case M::PagRecCentroCusto:
        return u"SelConPagRecCentroCusto"_s;
    case M::PagRecAreas:
        return u"SelConPagRecAreas"_s;
    case M::PagRecClassFinan:
        return u"SelConPagRecClassFinan"_s;
    }
    return {};
}

// The group and seller reports have fixed titles that ignore the side. The default branch serves
// the classification axes, adding the descriptor's word to "Contas a Pagar" or "Contas a Receber".
QString Caption(M m, const QString& Lado) {
    const QString lado = NomeLado(Lado);
    switch (m) {
    case M::Titulos:
        return u"Consulta de Titulos a "_s + lado;
    case M::Baixas:
        return u"Seleção Consulta Baixas de Titulos a "_s + lado;
    case M::ComBaixa:
        return u"Seleção de Titulos a "_s + lado + u" com Baixas"_s;
    case M::ContasPagarReceber:
        return u"Relatórios Contas a Pagar/Receber"_s;
    case M::PrazoMedio:
        return u"Relatório de Prazos de Vencimentos"_s;
    case M::PorVendedor:
        return u"Relatório de Titulos por Vendedor"_s;
    default:
        return u"Contas a "_s + lado + QString::fromUtf16(DescritorDimensao(DimensaoDe(m)).PalavraTitulo);
    }
}

TCvEditDate* NovaData(QWidget* Pai, const QString& Nome) {
    auto* e = new TCvEditDate(Pai);
    e->setObjectName(Nome);
    e->SetAnoQuatroCasa(false);
    return e;
}

QCheckBox* Caixa(QWidget* Pai, const QString& Nome, const QString& Legenda, bool Marcada) {
    auto* c = new QCheckBox(Legenda, Pai);
    c->setObjectName(Nome);
    c->setChecked(Marcada);
    return c;
}

} // namespace

// Permission names cannot be derived from the form names: ComBaixa has the form
// SelConTitulosPagarComBaixa but the permissions SelRelTitulosPagarComBaixa and
// SelRelTitulosReceberComBaixa. Three reports have a single permission for both sides and reuse
// their form name.
QString DireitoSelConTitulos(TMembroConTitulos m, const QString& PagarReceber) {
    const bool pagar = LadoPagar(PagarReceber);
    switch (m) {
    case M::Titulos:
        return pagar ? u"SelConTitulosPagar"_s : u"SelConTitulosReceber"_s;
    case M::Baixas:
        return pagar ? u"SelConBaixaTitulosPagar"_s : u"SelConBaixaTitulosReceber"_s;
    case M::ComBaixa:
        return pagar ? u"SelRelTitulosPagarComBaixa"_s : u"SelRelTitulosReceberComBaixa"_s;
    case M::ContasPagarReceber:
    case M::PrazoMedio:
    case M::PorVendedor:
        return NomeForm(m);
    default: {
        const TDescritorDimensao& d = DescritorDimensao(DimensaoDe(m));
        return QString::fromUtf16(pagar ? d.DireitoPagar : d.DireitoReceber);
    }
    }
}

// Reduces the side to exactly "P" or "R", so the rest of the class can compare it directly. Member
// and side are stored before the body runs, because the name, the caption and MontaTela all depend
// on them.
TSelConTitulosBase::TSelConTitulosBase(QWidget* Owner, TMembroConTitulos Membro, const QString& PagarReceber)
    : QDialog(Owner), membro_(Membro), lado_(LadoPagar(PagarReceber) ? u"P"_s : u"R"_s) {
    setObjectName(NomeForm(membro_));
    setWindowTitle(Caption(membro_, lado_));
    MontaTela();
}

TSelConTitulosBase::~TSelConTitulosBase() {
    // The layout lookup is a child widget and outlives cdsLayouts_, a member destroyed before the
    // base class deletes its children. Detaching it prevents a pointer to a freed dataset.
    if (DbLCBLayOutCustomizado) DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
}

// The number selects the report definitions whose layouts are offered. The consultations return 0,
// and the classification axes take theirs from the descriptor.
int TSelConTitulosBase::Relatorio() const {
    switch (membro_) {
    case M::ComBaixa:
        return 58;
    case M::ContasPagarReceber:
        return 28;
    case M::PrazoMedio:
        return 4;
    case M::PorVendedor:
        return 122;
    case M::Titulos:
    case M::Baixas:
        return 0;
    default:
        return DescritorDimensao(DimensaoDe(membro_)).RelatorioSql;
    }
}

// For these two variants the value of Relatorio is the number of a group, not of a single report.
bool TSelConTitulosBase::RelatorioGrupo() const {
    return membro_ == M::ContasPagarReceber || membro_ == M::PrazoMedio;
}

// PorVendedor gives the list {122}, whereas ContasPagarReceber expands group 28 into the
// definitions that belong to it.
std::vector<int> TSelConTitulosBase::DefinicoesRelatorio() const {
    if (!RelatorioGrupo()) return {Relatorio()};
    // a group offers the layouts of every report definition in it
    return DefinicoesGrupoRelatorio(Relatorio());
}

// Creates the controls from top to bottom in the order they appear on screen, so moving a block
// moves its rows. A control that the variant lacks stays null, and the tests for null in the other
// methods rely on that.
void TSelConTitulosBase::MontaTela() {
    const M m = membro_;
    const bool pagar = lado_ == u"P"_s;
    const bool titulos = m == M::Titulos, baixas = m == M::Baixas, comBaixa = m == M::ComBaixa;
    const bool vendedor = m == M::PorVendedor, dimensao = Dimensao(m);
    auto* corpo = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    corpo->addLayout(grade);
    // Next free row of the grid. The helpers below capture it by reference and advance it, so code
    // that adds widgets directly must advance it too.
    int linha = 0;
    const auto rotulo = [this](const QString& texto, const QString& nome = QString()) {
        auto* l = new QLabel(texto, this);
        if (!nome.isEmpty()) l->setObjectName(nome);
        return l;
    };
    const auto lookup = [&](const QString& legenda, const QString& nome, const QString& sql,
                            const QString& codigo, const QString& descricao, const QString& todos,
                            QLabel** rotuloSaida = nullptr) {
        auto* c = NovoLookupFinanceiro(this, nome, sql, codigo, descricao);
        c->EditAssociado()->setPlaceholderText(todos);
        QLabel* r = rotulo(legenda, u"Lb"_s + nome);
        if (rotuloSaida) *rotuloSaida = r;
        grade->addWidget(r, linha, 0);
        grade->addWidget(c, linha, 1);
        grade->addWidget(c->EditAssociado(), linha, 2, 1, 2);
        ++linha;
        return c;
    };
    // Adds a date range and returns both edits through the references. The base text forms the
    // names: "Emissao" gives EdEmissaoInicial and EdEmissaoFinal.
    const auto faixa = [&](const QString& legenda, const QString& base, TCvEditDate*& inicial,
                           TCvEditDate*& final) {
        inicial = NovaData(this, u"Ed"_s + base + u"Inicial"_s);
        final = NovaData(this, u"Ed"_s + base + u"Final"_s);
        grade->addWidget(rotulo(legenda), linha, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(u"Inicial"_s, this));
        h->addWidget(inicial);
        h->addWidget(new QLabel(u"Final"_s, this));
        h->addWidget(final);
        h->addStretch();
        grade->addLayout(h, linha, 1, 1, 3);
        ++linha;
    };
    // Null entries are skipped, so one call can list ticks that only some variants have.
    const auto caixas = [&](std::initializer_list<QCheckBox*> lista) {
        auto* h = new QHBoxLayout;
        for (QCheckBox* c : lista)
            if (c) h->addWidget(c);
        h->addStretch();
        grade->addLayout(h, linha++, 1, 1, 3);
    };

    // date ranges
    if (m == M::ContasPagarReceber) {
        faixa(u"Periodo"_s, u"Data"_s, EdDataInicial, EdDataFinal);
        // This report cannot run without a period; the ranges of the other variants are optional.
        EdDataInicial->Corvane()->Obrigatorio = true;
        EdDataFinal->Corvane()->Obrigatorio = true;
        CBPagar = Caixa(this, u"CBPagar"_s, u"Pagar"_s, true);
        CBReceber = Caixa(this, u"CBReceber"_s, u"Receber"_s, true);
        caixas({CBPagar, CBReceber});
    }
    // Every variant except Baixas and ContasPagarReceber can filter by issue date.
    if (titulos || comBaixa || m == M::PrazoMedio || vendedor || dimensao)
        faixa(u"Emissão"_s, u"Emissao"_s, EdEmissaoInicial, EdEmissaoFinal);
    if (titulos) faixa(u"Lançamento"_s, u"Lancamento"_s, EdLancamentoInicial, EdLancamentoFinal);
    // ContasPagarReceber already has its single mandatory period, so it gets no separate due date
    // range.
    if (m != M::ContasPagarReceber)
        faixa(u"Vencimento"_s, u"Vencimento"_s, EdVencimentoInicial, EdVencimentoFinal);
    if (baixas) faixa(u"Pagamento"_s, u"Pagamento"_s, EdPagamentoInicial, EdPagamentoFinal);
    if (dimensao) faixa(u"Baixa"_s, u"Baixa"_s, EdBaixaInicial, EdBaixaFinal);

    // the range of a classification axis
    if (dimensao) {
        // The axis decides the table and the name of the code column. That column name matters
        // again in Filtro, which reads the chosen code back through it.
        const TDescritorDimensao& d = DescritorDimensao(DimensaoDe(m));
        QString sql, codigo;
        switch (d.Dimensao) {
        case TDimensaoPagRec::CentroCusto:
            sql = u"Select T.PK, T.CODIGOCENTROCUSTO, T.DESCRICAO From CENTROCUSTO T Where "_s + kEscopo +
                  u" and ClausulaLookup"_s;
            codigo = u"CODIGOCENTROCUSTO"_s;
            break;
        case TDimensaoPagRec::Areas:
            sql = u"Select T.PK, T.CODIGO, T.DESCRICAO From AREAS T Where "_s + kEscopo +
                  u" and ClausulaLookup"_s;
            codigo = u"CODIGO"_s;
            break;
        case TDimensaoPagRec::ClassFinan:
            // Only classifications with TITULOGRUPO = 'N' can be picked as a bound.
            sql = u"Select T.PK, T.CODIGOCLASSIFICACAO, T.DESCRICAO From CLASSFINANCEIRA T Where "_s +
                  kEscopo + u" and T.TITULOGRUPO = 'N' and ClausulaLookup"_s;
            codigo = u"CODIGOCLASSIFICACAO"_s;
            break;
        }
        // Both ends of the range use the same query and code column; Filtro depends on this when
        // it reads the final code with the column name of the initial one.
        DbLCBCodigoInicial = lookup(QString::fromUtf16(d.RotuloInicial), u"DbLCBCodigoInicial"_s, sql, codigo,
                                    u"DESCRICAO"_s, QString());
        DbLCBCodigoFinal = lookup(QString::fromUtf16(d.RotuloFinal), u"DbLCBCodigoFinal"_s, sql, codigo,
                                  u"DESCRICAO"_s, QString());
        if (d.Dimensao == TDimensaoPagRec::Areas)
            for (TCvDbLookupComboBox* c : {DbLCBCodigoInicial, DbLCBCodigoFinal})
                c->OnClickBtnConsulta = [this, c](QObject*, int& iPkRetorno) {
                    // For areas the search button uses an opening registered by name. When none is
                    // registered, the handler returns and leaves the result as it was.
                    if (!AberturaRegistrada(u"AbreSelAreaEmpresa"_s)) return;
                    iPkRetorno = ExecutaAbertura(u"AbreSelAreaEmpresa"_s, this, {ChaveEscolhida(c)}).toInt();
                    // A return of 0 means that no area was chosen, so the current key is kept.
                    if (iPkRetorno != 0) c->AtribuiChave(iPkRetorno);
                };
    }

    // entity, entity group, seller
    if (m != M::ContasPagarReceber && m != M::PrazoMedio) {
        // The side decides which entities are listed. PorVendedor is opened with "R" and therefore
        // lists customers, in agreement with its fixed labels.
        const QString papel = pagar ? kFornecedores : kClientes;
        DbLCBEntidade = lookup(
            vendedor ? u"Clientes"_s : (pagar ? u"Fornecedor"_s : u"Cliente"_s), u"DbLCBEntidade"_s,
            u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where "_s + kEscopo + u" and "_s + papel +
                u" and ClausulaLookup"_s,
            u"CODIGO"_s, u"NOME"_s,
            vendedor ? u"Todos os Clientes"_s : (pagar ? u"Todos os Fornecedores"_s : u"Todos os Clientes"_s),
            &LbEntidade);
    }
    // The flag that makes a group selectable also depends on the side: UTILIZAFORNECEDORES for
    // payables, UTILIZACLIENTES for receivables.
    if (comBaixa)
        DbLCBGrupoEntidade =
            lookup(u"Grupo de "_s + (pagar ? u"Fornecedor"_s : u"Cliente"_s), u"DbLCBGrupoEntidade"_s,
                   u"Select T.PK, T.CODIGOGRUPO, T.DESCRICAO From GRUPOENTIDADES T Where "_s + kEscopo +
                       (pagar ? u" and T.UTILIZAFORNECEDORES = 'S'"_s : u" and T.UTILIZACLIENTES = 'S'"_s) +
                       u" and ClausulaLookup"_s,
                   u"CODIGOGRUPO"_s, u"DESCRICAO"_s, u"Todos os Grupos"_s);
    if (vendedor)
        DbLCBVendedor = lookup(u"Vendedor"_s, u"DbLCBVendedor"_s, kSqlVendedores, u"CODIGO"_s, u"NOME"_s,
                               u"Todos os Vendedores"_s);

    // payment, account, collection
    if (titulos || baixas || comBaixa) {
        // Payment types are not limited by company here, only by whether they are used on this
        // side.
        DBLCBTipoPagamento =
            lookup(u"Tipo Pagamento"_s, u"DBLCBTipoPagamento"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOPAGAMENTORECEBIMENTO T Where "_s +
                       (pagar ? u"T.USANOCONTASPAGAR = 'S'"_s : u"T.USANOCONTASRECEBER = 'S'"_s) +
                       u" and ClausulaLookup"_s,
                   u"CODIGO"_s, u"DESCRICAO"_s, u"Todos os Tipos de Pagamento"_s);
        // Accounts belong to the current company alone, without the group scope of other lookups.
        // The left joins keep accounts that have no agency or bank, and bring in the columns that
        // AoMudarConta displays.
        DBLCBContaCorrente = lookup(
            u"Conta Corrente"_s, u"DBLCBContaCorrente"_s,
            u"Select T.PK, T.CONTACORRENTE, A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO "
            "From CONTACORRENTE T Left Join AGENCIAS A On A.PK = T.FK_AGENCIAS "
            "Left Join BANCOS B On B.PK = A.FK_BANCOS Where T.FK_EMPRESAS = :FK_EMPRESAS and ClausulaLookup"_s,
            u"CONTACORRENTE"_s, u"DESCRICAO"_s, baixas ? u"TODAS AS CONTAS"_s : u"Todas as Contas"_s);
        // These two lists are matched by position, five columns and five headings; change them
        // together. The columns carry their table alias because DESCRICAO and the others come from
        // joined tables.
        DBLCBContaCorrente->ListField =
            u"T.CONTACORRENTE;A.CODIGOAGENCIA;A.NOMEAGENCIA;B.CODIGOBANCO;B.DESCRICAO"_s;
        DBLCBContaCorrente->ListFieldDisplay = u"Conta;Código Agência;Nome Agência;Banco;Nome Banco"_s;
        // Agency and bank have their own read-only rows below, so the usual description edit is
        // hidden. It still exists, and its text changes still trigger AoMudarConta.
        DBLCBContaCorrente->EditAssociado()->hide();
        EdAgencia = new QLineEdit(this);
        EdAgencia->setObjectName(u"EdAgencia"_s);
        EdAgencia->setReadOnly(true);
        EdBanco = new QLineEdit(this);
        EdBanco->setObjectName(u"EdBanco"_s);
        EdBanco->setReadOnly(true);
        grade->addWidget(rotulo(u"Agência"_s), linha, 0);
        grade->addWidget(EdAgencia, linha++, 1, 1, 3);
        grade->addWidget(rotulo(u"Banco"_s), linha, 0);
        grade->addWidget(EdBanco, linha++, 1, 1, 3);
        connect(DBLCBContaCorrente->EditAssociado(), &QLineEdit::textChanged, this,
                [this] { AoMudarConta(); });
        // The code edit is watched as well as the description, so the rows follow both typing and
        // picking. The cast guards against an editor that is not a QLineEdit.
        if (auto* e = qobject_cast<QLineEdit*>(DBLCBContaCorrente->Edit()))
            connect(e, &QLineEdit::textChanged, this, [this] { AoMudarConta(); });
        // Created for both sides and hidden further down for receivables. The pointer is therefore
        // not null there, which is why Filtro tests the side and not the control.
        DBLCBBancoCobranca =
            lookup(u"Banco de Cobrança"_s, u"DBLCBBancoCobranca"_s,
                   u"Select T.PK, T.CODIGOBANCO, T.DESCRICAO From BANCOS T Where ClausulaLookup"_s,
                   u"CODIGOBANCO"_s, u"DESCRICAO"_s, u"Todos os Bancos de Cobrança"_s, &LbBancoCobranca);
        DBLCBTipoCobranca =
            lookup(u"Tipo Cobrança"_s, u"DBLCBTipoCobranca"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCOBRANCA T Where ClausulaLookup"_s,
                   u"CODIGO"_s, u"DESCRICAO"_s, u"Todos os Tipos de Cobrança"_s);
    }
    if (titulos || vendedor) {
        DBLCBStatusParcela =
            lookup(u"Status"_s, u"DBLCBStatusParcela"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From STATUSPARCPAGARRECEBER T Where ClausulaLookup"_s,
                   u"CODIGO"_s, u"DESCRICAO"_s, u"Todos os Status"_s);
        // As with the account, both edits are watched so that the due and overdue ticks follow a
        // typed status as well as a picked one.
        connect(DBLCBStatusParcela->EditAssociado(), &QLineEdit::textChanged, this,
                [this] { AoMudarStatus(); });
        if (auto* e = qobject_cast<QLineEdit*>(DBLCBStatusParcela->Edit()))
            connect(e, &QLineEdit::textChanged, this, [this] { AoMudarStatus(); });
    }
    if (titulos || baixas)
        DbLCBCondicaoPagamento =
            lookup(u"Condição de Pagamento"_s, u"DbLCBCondicaoPagamento"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From CONDICAOPAGAMENTO T Where "_s + kEscopo +
                       u" and ClausulaLookup"_s,
                   u"CODIGO"_s, u"DESCRICAO"_s, u"Todas as Condições de Pagamento"_s);
    // Only the Titulos consultation filters by history, limited to the entries used on its side.
    if (titulos)
        DbLCBHistorico = lookup(
            u"Histórico"_s, u"DbLCBHistorico"_s,
            u"Select T.PK, T.CODIGOHISTORICO, T.DESCRICAO From HISTORICO T Where "_s + kEscopo +
                (pagar ? u" and T.UTILIZACONTASPAGAR = 'S'"_s : u" and T.UTILIZACONTASRECEBER = 'S'"_s) +
                u" and ClausulaLookup"_s,
            u"CODIGOHISTORICO"_s, u"DESCRICAO"_s, u"Todos os Históricos"_s);
    if (titulos || baixas || dimensao) {
        DbLCBTipoDocumento =
            lookup(u"Tipo Documento"_s, u"DbLCBTipoDocumento"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where ClausulaLookup"_s,
                   u"CODIGO"_s, u"DESCRICAO"_s, u"Documento Não Informado"_s);
        // "Apenas Não Definidos" asks for records without a document type, so it contradicts a
        // chosen type; AoMudarTipoDocumento keeps the two apart.
        CBApenasNaoDefinidos = Caixa(this, u"CBApenasNaoDefinidos"_s, u"Apenas Não Definidos"_s, false);
        caixas({CBApenasNaoDefinidos});
        connect(DbLCBTipoDocumento->EditAssociado(), &QLineEdit::textChanged, this,
                [this] { AoMudarTipoDocumento(); });
    }

    // ticks
    if (titulos || vendedor || dimensao) {
        // Each tick is created only where it applies: settled títulos for the classification axes,
        // discounted ones for Titulos. The missing ones remain null and caixas passes over them.
        if (dimensao) CBLiquidados = Caixa(this, u"CBLiquidados"_s, u"Inclui Liquidados"_s, true);
        CBVencidos = Caixa(this, u"CBVencidos"_s, u"Inclui Vencidos"_s, true);
        CBAVencer = Caixa(this, u"CBAVencer"_s, u"Inclui A Vencer"_s, true);
        if (titulos) CBDescontadas = Caixa(this, u"CBDescontadas"_s, u"Dupl.Descontadas"_s, false);
        caixas({CBLiquidados, CBVencidos, CBAVencer, CBDescontadas});
    }
    if (comBaixa) {
        auto* g = new QGroupBox(u"Títulos"_s, this);
        g->setObjectName(u"RGTitulos"_s);
        auto* h = new QHBoxLayout(g);
        RBEmAberto = new QRadioButton(u"Em Aberto"_s, g);
        RBEmAberto->setObjectName(u"RBEmAberto"_s);
        RBLiquidados = new QRadioButton(u"Liquidados"_s, g);
        RBLiquidados->setObjectName(u"RBLiquidados"_s);
        RBTodos = new QRadioButton(u"Todos"_s, g);
        RBTodos->setObjectName(u"RBTodos"_s);
        RBTodos->setChecked(true);
        for (QRadioButton* r : {RBEmAberto, RBLiquidados, RBTodos})
            h->addWidget(r);
        grade->addWidget(g, linha++, 1, 1, 3);
    }
    // The two group reports, ContasPagarReceber and PrazoMedio, have no consolidation choice.
    if (titulos || baixas || comBaixa || vendedor || dimensao) {
        CBConsolidado = Caixa(this, u"CBConsolidado"_s, u"Consolidado"_s, false);
        caixas({CBConsolidado});
    }

    // receivables have no collection bank: its row goes and the rows below close up; payables
    // have no discounted duplicatas
    if (DBLCBBancoCobranca && !pagar)
        for (QWidget* w : {static_cast<QWidget*>(LbBancoCobranca), static_cast<QWidget*>(DBLCBBancoCobranca),
                           static_cast<QWidget*>(DBLCBBancoCobranca->EditAssociado())})
            w->hide();
    if (CBDescontadas && pagar) CBDescontadas->hide();

    if (EhRelatorio(m)) {
        // The dataset must exist before the lookup that receives it, and the destructor separates
        // the two again.
        cdsLayouts_ = std::make_unique<TClientDataSet>();
        DbLCBLayOutCustomizado = NovoLookupLayout(this, *cdsLayouts_, DefinicoesRelatorio());
        grade->addWidget(rotulo(u"Configuração"_s, u"LbLayOutCustomizado"_s), linha, 0);
        grade->addWidget(DbLCBLayOutCustomizado, linha, 1);
        grade->addWidget(DbLCBLayOutCustomizado->EditAssociado(), linha++, 2, 1, 2);
    }

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    // A variant gets either the print or the consultation button, in line with the split in
    // EhRelatorio.
    if (EhRelatorio(m)) {
        BtnImprime = new QPushButton(u"&Imprime"_s, this);
        BtnImprime->setObjectName(u"BtnImprime"_s);
        botoes->addWidget(BtnImprime);
        connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    } else {
        BtnConsulta = new QPushButton(u"&Consulta"_s, this);
        BtnConsulta->setObjectName(u"BtnConsulta"_s);
        botoes->addWidget(BtnConsulta);
        connect(BtnConsulta, &QPushButton::clicked, this, [this] { Consulta(); });
    }
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnCancela);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    corpo->addStretch();
    corpo->addLayout(botoes);
    // No text has changed yet, so no signal has filled the agency and bank rows; this call gives
    // them their initial "all" texts. It returns at once in variants without those rows.
    AoMudarConta();
}

void TSelConTitulosBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The adjustments below depend on the environment and are made once; a later show must not
    // undo what the user has ticked.
    if (mostrado_) return;
    mostrado_ = true;
    // Consolidation makes sense only for a company that belongs to a group, so the tick is hidden
    // when the group key is 0 or there is no Ambiente.
    if (CBConsolidado)
        TCvSeguranca(this).MostraComponente(CBConsolidado, Ambiente && Ambiente->PkGrupoEmpresas != 0);
    if (!DbLCBTipoDocumento) return;
    // Document types count as unused unless the configuration says "S"; an absent data module, a
    // missing field and an exception all end in the same disabled state.
    bool usa = false;
    try {
        const TField* f = DMLumetra ? CampoConfigFinan(u"UsaTipoDocumento"_s) : nullptr;
        usa = f && f->AsString() == u"S"_s;
    } catch (const std::exception&) {
        usa = false; // no financial configuration: document types are not in use
    }
    if (!usa) {
        // The lookup and its companion tick are disabled together, and the tick is cleared so that
        // it cannot filter unseen.
        HabilitaEdicaoControle(DbLCBTipoDocumento, false);
        CBApenasNaoDefinidos->setChecked(false);
        CBApenasNaoDefinidos->setEnabled(false);
    }
}

// Choosing a document type clears and disables "Apenas Não Definidos"; removing the choice enables
// it again. The early return for a disabled lookup keeps a text change from enabling the tick that
// showEvent switched off.
void TSelConTitulosBase::AoMudarTipoDocumento() {
    if (!CBApenasNaoDefinidos || !DbLCBTipoDocumento->isEnabled()) return;
    const bool escolhido = ChaveEscolhida(DbLCBTipoDocumento) != 0;
    if (escolhido) CBApenasNaoDefinidos->setChecked(false);
    CBApenasNaoDefinidos->setEnabled(!escolhido);
}

// Shows the agency and bank of the chosen account. With no account, key 0, it shows texts meaning
// "all", which differ for Baixas. Code "0123" and name "Centro" appear as "0123 - Centro".
void TSelConTitulosBase::AoMudarConta() {
    if (!EdAgencia) return;
    if (ChaveEscolhida(DBLCBContaCorrente) == 0) {
        const bool baixas = membro_ == M::Baixas;
        EdAgencia->setText(baixas ? QString() : u"Todas as Agências"_s);
        EdBanco->setText(baixas ? u"Todos as Contas"_s : u"Todos os Bancos"_s);
        return;
    }
    EdAgencia->setText(ColunaEscolhida(DBLCBContaCorrente, u"CODIGOAGENCIA"_s) + u" - "_s +
                       ColunaEscolhida(DBLCBContaCorrente, u"NOMEAGENCIA"_s));
    EdBanco->setText(ColunaEscolhida(DBLCBContaCorrente, u"CODIGOBANCO"_s) + u" - "_s +
                     ColunaEscolhida(DBLCBContaCorrente, u"DESCRICAO"_s));
}

void TSelConTitulosBase::AoMudarStatus() {
    // only open instalments can be overdue or due; the ticks stay as they are and still go
    const QString escolhido = ColunaEscolhida(DBLCBStatusParcela, u"CODIGO"_s);
    // While a code is being typed no row may be resolved yet; the raw text then stands in, so
    // typing "1" already enables the ticks.
    const QString codigo =
        escolhido.isEmpty() ? DBLCBStatusParcela->GetAsTextSemLiterais().trimmed() : escolhido;
    const bool aberto = codigo == u"1"_s;
    // PorVendedor has no CBDescontadas, hence the null test.
    for (QCheckBox* c : {CBVencidos, CBAVencer, CBDescontadas})
        if (c) c->setEnabled(aberto);
}

// Returns 0 in the consultations, which have no layout lookup.
int TSelConTitulosBase::PkLayout() const {
    return DbLCBLayOutCustomizado ? PkLayoutEscolhido(DbLCBLayOutCustomizado, *cdsLayouts_) : 0;
}

// Produces the same structure for all variants. A control that the variant does not have
// contributes a neutral value, so the functions that build parameters and titles need not know
// which controls were on screen.
TFiltroConsulta TSelConTitulosBase::Filtro() const {
    TFiltroConsulta f;
    const auto data = [](const TCvEditDate* e) { return e ? e->AsDate() : DataVazia; };
    // The fallback is true for the "include" ticks and false for "Apenas Não Definidos"; in both
    // cases a missing tick leaves the result unrestricted.
    const auto marcada = [](const QCheckBox* c, bool padrao) { return c ? c->isChecked() : padrao; };
    f.Lado = lado_;
    f.Empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    f.GrupoEmpresas = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    // The tick alone is not enough: without a company group the filter stays on the single
    // company, even if the box is ticked.
    f.Consolidado = CBConsolidado && CBConsolidado->isChecked() && f.GrupoEmpresas != 0;
    f.EmissaoInicial = data(EdEmissaoInicial);
    f.EmissaoFinal = data(EdEmissaoFinal);
    f.VctoInicial = data(EdVencimentoInicial);
    f.VctoFinal = data(EdVencimentoFinal);
    f.BaixaInicial = data(EdBaixaInicial);
    f.BaixaFinal = data(EdBaixaFinal);
    f.DataInicial = data(EdDataInicial);
    f.DataFinal = data(EdDataFinal);
    f.Vencidos = marcada(CBVencidos, true);
    f.AVencer = marcada(CBAVencer, true);
    f.Liquidados = marcada(CBLiquidados, true);
    f.Pagar = marcada(CBPagar, true);
    f.Receber = marcada(CBReceber, true);
    f.ApenasTpDocNaoDefinido = marcada(CBApenasNaoDefinidos, false);
    if (RBEmAberto && RBEmAberto->isChecked()) f.StatusTitulos = QLatin1Char('A');
    if (RBLiquidados && RBLiquidados->isChecked()) f.StatusTitulos = QLatin1Char('L');
    f.Entidade = ChaveEscolhida(DbLCBEntidade);
    f.GrupoEntidade = ChaveEscolhida(DbLCBGrupoEntidade);
    f.TipoPagamento = ChaveEscolhida(DBLCBTipoPagamento);
    f.ContaCorrente = ChaveEscolhida(DBLCBContaCorrente);
    f.TipoCobranca = ChaveEscolhida(DBLCBTipoCobranca);
    // On the receivable side the lookup exists but is hidden, so its value is ignored explicitly.
    f.BancoCobranca = lado_ == u"P"_s ? ChaveEscolhida(DBLCBBancoCobranca) : 0;
    f.StatusParcela = ChaveEscolhida(DBLCBStatusParcela);
    // Becomes 0 when no status is chosen or when its code is not a number.
    f.CodigoStatus = ColunaEscolhida(DBLCBStatusParcela, u"CODIGO"_s).toInt();
    f.TipoDocumento = ChaveEscolhida(DbLCBTipoDocumento);
    f.Vendedor = ChaveEscolhida(DbLCBVendedor);
    f.NomeEntidade = ColunaEscolhida(DbLCBEntidade, u"NOME"_s);
    f.NomeVendedor = ColunaEscolhida(DbLCBVendedor, u"NOME"_s);
    f.TextoConta = ColunaEscolhida(DBLCBContaCorrente, u"CONTACORRENTE"_s);
    f.DescricaoTipoCobranca = ColunaEscolhida(DBLCBTipoCobranca, u"DESCRICAO"_s);
    f.DescricaoBanco = ColunaEscolhida(DBLCBBancoCobranca, u"DESCRICAO"_s);
    f.DescricaoStatus = ColunaEscolhida(DBLCBStatusParcela, u"DESCRICAO"_s);
    if (DbLCBCodigoInicial) {
        // The code column varies with the axis, for example CODIGOCENTROCUSTO or CODIGO, so its
        // name is taken from the lookup.
        const QString coluna = DbLCBCodigoInicial->KeyFieldDisplay();
        const auto codigo = [&](TCvDbLookupComboBox* c, std::optional<qint64>& numero,
                                std::optional<QString>& texto) {
            // Nothing chosen leaves both optionals empty, which differs from a chosen code of 0.
            if (ChaveEscolhida(c) == 0) return;
            texto = ColunaEscolhida(c, coluna);
            bool ok = false;
            // The text is kept as it is, and the number is set only if the whole code is numeric:
            // "0012" gives the text "0012" and the number 12, while "1.02" gives the text alone.
            const qint64 n = texto->toLongLong(&ok);
            if (ok) numero = n;
        };
        codigo(DbLCBCodigoInicial, f.CodigoInicialNumero, f.CodigoInicialTexto);
        codigo(DbLCBCodigoFinal, f.CodigoFinalNumero, f.CodigoFinalTexto);
    }
    // Locate moves the cursor of cdsLayouts_ to the chosen layout, so its description is read from
    // the right row. With key 0 or no such row the description is left unset.
    if (const int pk = PkLayout(); pk != 0 && cdsLayouts_ && cdsLayouts_->Locate(u"PK"_s, pk))
        f.DescricaoLayout = cdsLayouts_->FieldByName(u"DESCRICAO")->AsString();
    return f;
}

// Reads the controls at the moment of the call and passes them to the builder for the variant. The
// consultations have no report parameters and return an empty list; the default branch covers the
// classification axes.
QStringList TSelConTitulosBase::Parametros() const {
    const TFiltroConsulta f = Filtro();
    switch (membro_) {
    case M::ComBaixa:
        return ParametrosTitulosComBaixa(f);
    case M::ContasPagarReceber:
        return ParametrosContasPagarReceber(f);
    case M::PrazoMedio:
        return ParametrosPrazoMedioVencimento(f);
    case M::PorVendedor:
        return ParametrosTitulosPorVendedor(f);
    case M::Titulos:
    case M::Baixas:
        return {};
    default:
        return ParametrosPagRecDimensao(DimensaoDe(membro_), f);
    }
}

// Gathers its own filter in the same way as Parametros; called one after the other, as Imprime
// does, both describe the same selection.
QString TSelConTitulosBase::TituloRelatorio() const {
    const TFiltroConsulta f = Filtro();
    switch (membro_) {
    case M::ComBaixa:
        return TituloTitulosComBaixa(f);
    case M::ContasPagarReceber:
        return TituloContasPagarReceber(f);
    case M::PrazoMedio:
        return TituloPrazoMedioVencimento(f);
    case M::PorVendedor:
        return TituloTitulosPorVendedor(f);
    case M::Titulos:
    case M::Baixas:
        return {};
    default:
        return TituloPagRecDimensao(DimensaoDe(membro_), f);
    }
}

// Returns false for the consultation variants and when validation fails. The layout, title and
// parameters are worked out inside the lambda, so an exception raised while gathering them is
// handled by the same wrapper as one raised by the report.
bool TSelConTitulosBase::Imprime() {
    if (!EhRelatorio(membro_) || !ValidaControles(this)) return false;
    return ExecutaMostrandoErro(
        [&] { ExecutaRelFinanceiro(this, PkLayout(), TituloRelatorio(), Parametros()); });
}

void TSelConTitulosBase::Consulta() {
    // The shared fields come from Filtro; those it does not carry, such as the posting and payment
    // dates, payment condition and history, are read straight from their controls.
    const TFiltroConsulta f = Filtro();
    const QString consolidado = f.Consolidado ? u"S"_s : u"N"_s;
    if (membro_ == M::Titulos) {
        if (!ValidaControles(this)) return;
        const auto data = [](const TCvEditDate* e) { return QVariant(e->AsDate()); };
        const auto sn = [](const QCheckBox* c) { return c->isChecked() ? u"S"_s : u"N"_s; };
        // The arguments are positional and must keep the order that the registered opening
        // expects. Ticks go as "S" or "N", except the last argument, which goes as a boolean.
        ExecutaAbertura(u"AbreConTitulosPagarReceber"_s, this,
                        {lado_,
                         consolidado,
                         data(EdEmissaoInicial),
                         data(EdEmissaoFinal),
                         data(EdLancamentoInicial),
                         data(EdLancamentoFinal),
                         data(EdVencimentoInicial),
                         data(EdVencimentoFinal),
                         sn(CBVencidos),
                         sn(CBAVencer),
                         lado_ == u"R"_s ? sn(CBDescontadas) : u"N"_s,
                         f.Entidade,
                         f.TipoPagamento,
                         f.ContaCorrente,
                         f.BancoCobranca,
                         f.TipoCobranca,
                         f.StatusParcela,
                         ChaveEscolhida(DbLCBCondicaoPagamento),
                         ChaveEscolhida(DbLCBHistorico),
                         f.TipoDocumento,
                         f.ApenasTpDocNaoDefinido});
        return;
    }
    // The report variants end here; they have their own path through Imprime.
    if (membro_ != M::Baixas) return;
    // Baixas passes a typed structure instead of a positional list. Its flags are the texts "S"
    // and "N", so the boolean of the filter is converted below.
    TFiltroConBaixaTitulos b;
    b.PagarReceber = lado_;
    b.Consolidado = consolidado;
    b.TipoPagamento = f.TipoPagamento;
    b.ContaCorrente = f.ContaCorrente;
    b.Entidade = f.Entidade;
    b.TipoCobranca = f.TipoCobranca;
    b.BancoCobranca = f.BancoCobranca;
    b.CondicaoPagamento = ChaveEscolhida(DbLCBCondicaoPagamento);
    b.TipoDocumento = f.TipoDocumento;
    b.ApenasTpDocNaoDefinido = f.ApenasTpDocNaoDefinido ? u"S"_s : u"N"_s;
    b.VencimentoInicial = f.VctoInicial;
    b.VencimentoFinal = f.VctoFinal;
    b.PagamentoInicial = EdPagamentoInicial->AsDate();
    b.PagamentoFinal = EdPagamentoFinal->AsDate();
    AbreResultadoBaixas(this, b);
}

// Static hook shared by all instances. Consulta calls it without testing it, so it must always
// hold a function: calling an empty std::function throws.
std::function<void(QWidget*, const TFiltroConBaixaTitulos&)> TSelConTitulosBase::AbreResultadoBaixas =
    AbreConBaixaTitulos;

// Maps an axis to its member, the reverse of DimensaoDe. The two must agree, or the form would
// show one axis and query another.
TSelConPagRecDimensao::TSelConPagRecDimensao(QWidget* Owner, TDimensaoPagRec Dimensao,
                                             const QString& PagarReceber)
    : TSelConTitulosBase(Owner,
                         Dimensao == TDimensaoPagRec::Areas        ? M::PagRecAreas
                         : Dimensao == TDimensaoPagRec::ClassFinan ? M::PagRecClassFinan
                                                                   : M::PagRecCentroCusto,
                         PagarReceber) {}

// The permission depends on both member and side and is checked before the form is built. Control
// permissions are applied after construction, when the controls exist, and before showing, which
// is when showEvent makes its own adjustments. The unique_ptr frees the form once the modal call
// returns.
void AbreSelConTitulos(QWidget* Owner, TMembroConTitulos Membro, const QString& PagarReceber) {
    if (!VerificaDireito(DireitoSelConTitulos(Membro, PagarReceber), tdAcesso)) return;
    auto form = std::make_unique<TSelConTitulosBase>(Owner, Membro, PagarReceber);
    TCvSeguranca(form.get()).AplicaDireitos();
    ShowFormModal(form.get());
}

void AbreSelConTitulosPagarReceber(QWidget* Owner, const QString& PagarReceber) {
    AbreSelConTitulos(Owner, M::Titulos, PagarReceber);
}
void AbreSelConBaixaTitulos(QWidget* Owner, const QString& PagarReceber) {
    AbreSelConTitulos(Owner, M::Baixas, PagarReceber);
}
void AbreSelConTitulosPagarReceberComBaixa(QWidget* Owner, const QString& PagarReceber) {
    AbreSelConTitulos(Owner, M::ComBaixa, PagarReceber);
}
// The side passed here is fixed; the user picks payables, receivables or both with CBPagar and
// CBReceber.
void AbreSelRelContasPagarReceber(QWidget* Owner) {
    AbreSelConTitulos(Owner, M::ContasPagarReceber, u"P"_s);
}
// The form for this report offers no choice of side and is opened with "R".
void AbreSelRelPrazoMedioVencimento(QWidget* Owner) {
    AbreSelConTitulos(Owner, M::PrazoMedio, u"R"_s);
}
// The fixed "R" makes the entity lookup list customers and selects the receivable side in the
// filter.
void AbreSelRelTitulosPorVendedor(QWidget* Owner) {
    AbreSelConTitulos(Owner, M::PorVendedor, u"R"_s);
}
// The three openings for the classification axes create the base form with the matching member;
// the descriptor supplies what differs between them.
void AbreSelConPagRecCentroCusto(QWidget* Owner, const QString& PagarReceber) {
    AbreSelConTitulos(Owner, M::PagRecCentroCusto, PagarReceber);
}
void AbreSelConPagRecAreas(QWidget* Owner, const QString& PagarReceber) {
    AbreSelConTitulos(Owner, M::PagRecAreas, PagarReceber);
}
void AbreSelConPagRecClassFinan(QWidget* Owner, const QString& PagarReceber) {
    AbreSelConTitulos(Owner, M::PagRecClassFinan, PagarReceber);
}
