/*
 * Drives a family of modal print dialogs from one table: a row gives the register to list, the
 * report definition, the captions and how codes are written. RegistraAberturasSelRelatorio
 * publishes an opener for each row by name; calling one reaches AbreSelRelatorioMembro, which
 * finds the row, builds the dialog and shows it. Imprime checks the fields, turns the two range
 * lookups into a title and parameter lines, and passes them with the chosen layout's key to a
 * replaceable executor or, when none is set, to the report generator. The event filter and the
 * lookups' callbacks share the record of refused codes that Imprime consults. The helpers at
 * namespace level offer the same lookups, layout reading and code rules to other selection forms.
 */
#include "reports/FSelRelatorioCodigos.h"

#include "framework/LibAberturas.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/remote/ConsultasProprias.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using V = TValorCodigoSel;
using E = TEscopoSel;

// clang-format off
const std::vector<TMembroSelRelatorio> kMembros = {
    {.Abertura = u"AbreSelRelatorioBancos", .NomeForm = u"SelRelatorioBancos",
     .Caption = u"Seleção para Impressão Bancos", .Relatorio = 25,
     .Tabela = u"BANCOS", .ColunaCodigo = u"CODIGOBANCO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::Todos, .Valor = V::Inteiro, .Titulo = u"Relação de Bancos - Codigos de:", .Todos = true},
    {.Abertura = u"AbreSelRelatorioAgencias", .NomeForm = u"SelRelatorioAgencias",
     .Caption = u"Seleção para Impressão Bancos", .Relatorio = 43,
     .Tabela = u"AGENCIAS", .ColunaCodigo = u"CODIGOAGENCIA", .ColunaDescricao = u"NOMEAGENCIA",
     .Escopo = E::Todos, .Valor = V::Aspas, .Titulo = u"Relação de Agências - Codigos de:", .TituloZeros = false,
     .NomeInicial = u"DbLCBAgenciaInicial", .NomeFinal = u"DbLCBAgenciaFinal",
     .LegendaInicial = u"Agência Inicial", .LegendaFinal = u"Agência Final", .Todos = true,
     .Extras = {{u"DbLCBBancoInicial", u"Banco Inicial", u"BANCOS", u"CODIGOBANCO", u"DESCRICAO"},
                {u"DbLCBBancoFinal", u"Banco Final", u"BANCOS", u"CODIGOBANCO", u"DESCRICAO"}}},
    {.Abertura = u"AbreSelRelatorioContaCorrente", .NomeForm = u"SelRelatorioContaCorrente",
     .Caption = u"Seleção para Impressão Contas Bancarias", .Relatorio = 44,
     .Tabela = u"CONTACORRENTE", .ColunaCodigo = u"CONTACORRENTE", .ColunaDescricao = {},
     .Escopo = E::Empresa, .Valor = V::Aspas, .Titulo = u"Relação de Contas Bancárias - Codigos de:",
     .TituloZeros = false, .LinhaGrupo = false,
     .NomeInicial = u"DbLCBContaInicial", .NomeFinal = u"DbLCBContaFinal",
     .LegendaInicial = u"Conta Inicial", .LegendaFinal = u"Conta Final", .Todos = true,
     .Extras = {{u"DbLCBAgenciaInicial", u"Agência Inicial", u"AGENCIAS", u"CODIGOAGENCIA", u"NOMEAGENCIA"},
                {u"DbLCBAgenciaFinal", u"Agência Final", u"AGENCIAS", u"CODIGOAGENCIA", u"NOMEAGENCIA"},
                {u"DbLCBBancoInicial", u"Banco Inicial", u"BANCOS", u"CODIGOBANCO", u"DESCRICAO"},
                {u"DbLCBBancoFinal", u"Banco Final", u"BANCOS", u"CODIGOBANCO", u"DESCRICAO"}}},
    {.Abertura = u"AbreSelRelatorioCentroCusto", .NomeForm = u"SelRelatorioCentroCusto",
     .Caption = u"Seleção para Impressão das Tabelas Centro Custo", .Relatorio = 17,
     .Tabela = u"CENTROCUSTO", .ColunaCodigo = u"CODIGOCENTROCUSTO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::EmpresaGrupo, .Valor = V::Inteiro, .Titulo = u"Relação de Centro de Custo - Codigos de:"},
    {.Abertura = u"AbreSelRelatorioAreas", .NomeForm = u"SelRelatorioAreas",
     .Caption = u"Seleção para Impressão das Áreas", .Relatorio = 19,
     .Tabela = u"AREAS", .ColunaCodigo = u"CODIGO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::EmpresaGrupo, .Valor = V::Inteiro, .Titulo = u"Relação de Areas Empresa - Codigos de:",
     .AberturaConsulta = u"AbreSelAreaEmpresa"},
    {.Abertura = u"AbreSelRelatorioNivelAreas", .NomeForm = u"SelRelatorioNivelAreas",
     .Caption = u"Seleção para Impressão das Tabelas Nivel Áreas", .Relatorio = 21,
     .Tabela = u"NIVELAREAS", .ColunaCodigo = u"CODIGO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::EmpresaGrupo, .Valor = V::Inteiro, .Titulo = u"Relação de Nivel Areas Empresa - Codigos de:",
     .CaptionImprime = u"Imprime"},
    {.Abertura = u"AbreSelRelatorioRateioAreasEmpresa", .NomeForm = u"SelRelatorioRateioAreasEmpresa",
     .Caption = u"Seleção para Impressão Rateio Áreas Empresas", .Relatorio = 20,
     .Tabela = u"RATEIOAREASEMPRESA", .ColunaCodigo = u"CODIGO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::EmpresaGrupo, .Valor = V::Inteiro, .Titulo = u"Relação de Rateio Areas Empresa - Codigos de:"},
    {.Abertura = u"AbreSelRelatorioRateioCentroCusto", .NomeForm = u"SelRelatorioRateioCentroCusto",
     .Caption = u"Seleção para Impressão das Tabelas Rateio Centro Custo", .Relatorio = 18,
     .Tabela = u"RATEIOCENTROCUSTO", .ColunaCodigo = u"CODIGO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::EmpresaGrupo, .Valor = V::Inteiro,
     .Titulo = u"Relação de Rateio Centro de Custo - Codigos de:", .Todos = true, .CaptionImprime = u"Imprime"},
    {.Abertura = u"AbreSelRelatorioClassFinanceira", .NomeForm = u"SelRelatorioClassFinanceira",
     .Caption = u"Seleção para Impressão das Tabelas Classificação Financeira", .Relatorio = 26,
     .Tabela = u"CLASSFINANCEIRA", .ColunaCodigo = u"CODIGOCLASSIFICACAO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::EmpresaGrupo, .Valor = V::Aspas, .Titulo = u"Relação Natureza Fiscal- Codigos de:",
     .TituloZeros = false},
    {.Abertura = u"AbreSelRelatorioHistorico", .NomeForm = u"SelRelatorioHistorico",
     .Caption = u"Seleção para Impressão Tabela Históricos", .Relatorio = 15,
     .Tabela = u"HISTORICO", .ColunaCodigo = u"CODIGOHISTORICO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::EmpresaGrupo, .Valor = V::TextoCombo, .Titulo = u"Relação de Históricos - ",
     .SeparadorTitulo = u" a "},
    {.Abertura = u"AbreSelRelatorioAdmCartao", .NomeForm = u"SelRelatorioAdmCartao",
     .Caption = u"Seleção para Impressão Tabela Administradora Cartão ", .Relatorio = 16,
     .Tabela = u"ADMCARTAOCREDITO", .ColunaCodigo = u"CODADMCARTAO", .ColunaDescricao = u"NOME",
     .Escopo = E::EmpresaGrupo, .Valor = V::Inteiro,
     .Titulo = u"Relação de Administradora de Cartões - Codigos de:", .Todos = true,
     .Marcas = {u"Cartão Crédito", u"Cartão Débito"}},
    {.Abertura = u"AbreImpressaoEmpresas", .NomeForm = u"ImpressaoEmpresas", .Caption = u"Impressão Empresas",
     .Relatorio = 3, .Tabela = u"EMPRESAS", .ColunaCodigo = u"CODIGO", .ColunaDescricao = u"NOME",
     .Escopo = E::Todos, .Valor = V::TextoCombo, .Titulo = u"Listagem de Empresas - Codigos de:",
     .LinhaEmpresa = false, .LinhaGrupo = false,
     .NomeInicial = u"DbLCBEmpresaInicial", .NomeFinal = u"DbLCBEmpresaFinal",
     .LegendaInicial = u"Empresa Inicial", .LegendaFinal = u"Empresa Final", .Obrigatorio = true,
     .CaptionCancela = u"&Sair", .EditorLayout = false},
    {.Abertura = u"AbreSelRelatorioGrupoEntidades", .NomeForm = u"SelRelatorioGrupoEntidades",
     .Caption = u"Seleção para Grupo Entidades", .Relatorio = 12,
     .Tabela = u"GRUPOENTIDADES", .ColunaCodigo = u"CODIGOGRUPO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::EmpresaGrupo, .Valor = V::Inteiro, .Titulo = u"Relação de Grupos de Entidades - Codigos de:"},
    {.Abertura = u"AbreSelRelatorioRegiao", .NomeForm = u"SelRelatorioRegiao",
     .Caption = u"Seleção para Relatório Tabela Região", .Relatorio = 13,
     .Tabela = u"REGIAO", .ColunaCodigo = u"CODREGIAO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::EmpresaGrupo, .Valor = V::Inteiro, .Titulo = u"Relação de Regiões - Codigos de:"},
    // The condition and charge-type lists read 0 as "no bound" on either side.
    {.Abertura = u"AbreSelRelatorioCondicaoPagamento", .NomeForm = u"SelRelatorioCondicaoPagamento",
     .Caption = u"Seleção para Impressão Tabela Condição Pagamento", .Relatorio = 14,
     .Tabela = u"CONDICAOPAGAMENTO", .ColunaCodigo = u"CODIGO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::EmpresaGrupo, .Valor = V::Inteiro,
     .Titulo = u"Relação de Condição de Pagamento - Codigos de:", .Todos = true, .FinalVazio = 0,
     .Marcas = {u"A Pagar", u"A Receber"}},
    {.Abertura = u"AbreSelRelatorioTipoCobranca", .NomeForm = u"SelRelatorioTipoCobranca",
     .Caption = u"Seleção para Impressão de Tipos de Cobrança", .Relatorio = 45,
     .Tabela = u"TIPOCOBRANCA", .ColunaCodigo = u"CODIGO", .ColunaDescricao = u"DESCRICAO",
     .Escopo = E::Todos, .Valor = V::Inteiro, .Titulo = u"Relação de Tipos de Cobrança",
     .TituloComCodigos = false, .LinhaEmpresa = false, .LinhaGrupo = false, .FinalVazio = 0},
};
// clang-format on

TExecutorSelRelatorio& Executor() {
    // Created at the first call and empty until DefineExecutorSelRelatorio fills it;
    // ExecutaRelatorioSelecao tests for that emptiness to choose the report generator.
    static TExecutorSelRelatorio e;
    return e;
}

// A null pointer gives a null string, so table fields left unset, such as the bank account's
// ColunaDescricao, can be passed without a check.
QString S(const char16_t* t) {
    return t ? QString::fromUtf16(t) : QString();
}

// The records of the range lookups: code and description of the register (the bank account with
// its agency and bank), of the owner the member names.
QString SqlIntervalo(const TMembroSelRelatorio& m) {
    QString escopo;
    // With group 7 the first case lists the rows whose FK_GRUPOEMPRESAS is 7, whatever their
    // company; with group 0 and company 3 it lists those whose FK_EMPRESAS is 3.
    switch (m.Escopo) {
    case E::EmpresaGrupo:
        // the records of the company, or of its group when it has one
        escopo = u"((:FK_GRUPOEMPRESAS <> 0 and T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or "
                 "(:FK_GRUPOEMPRESAS = 0 and T.FK_EMPRESAS = :FK_EMPRESAS)) and "_s;
        break;
    case E::Empresa:
        escopo = u"T.FK_EMPRESAS = :FK_EMPRESAS and "_s;
        break;
    case E::Todos:
        break;
    }
    const QString codigo = S(m.ColunaCodigo);
    // The account has no description column of its own, so its description comes from the joined
    // agency. The left joins keep accounts without an agency, and agencies without a bank, in the
    // list.
    if (S(m.Tabela) == u"CONTACORRENTE"_s)
        return u"Select T.PK, T.CONTACORRENTE, A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO "
               "From CONTACORRENTE T Left Join AGENCIAS A On A.PK = T.FK_AGENCIAS "
               "Left Join BANCOS B On B.PK = A.FK_BANCOS Where "_s +
               escopo + u"ClausulaLookup"_s;
    // The agency lookup also lists district and city, so its query must select them; the
    // constructor names the same two columns in ListField.
    QString extras;
    if (S(m.Tabela) == u"AGENCIAS"_s) extras = u", T.BAIRRO, T.CIDADE"_s;
    // For BANCOS this gives "Select T.PK, T.CODIGOBANCO, T.DESCRICAO From BANCOS T Where
    // ClausulaLookup". The alias T must stay, since ListNomeTabelas, ListField and the scope
    // conditions refer to it.
    return u"Select T.PK, T.%1, T.%2%3 From %4 T Where %5ClausulaLookup"_s.arg(codigo, S(m.ColunaDescricao),
                                                                               extras, S(m.Tabela), escopo);
}

// Builds a lookup keyed by PK that displays a code, together with its read-only description edit.
// An empty Sql leaves server, provider and query unset: the layout lookup is made that way and
// gets its rows from a local dataset instead. Both widgets belong to Pai, which deletes them.
TCvDbLookupComboBox* NovoLookup(QWidget* Pai, const QString& Nome, const QString& Sql, const QString& Codigo,
                                const QString& Descricao) {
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
    c->SetKeyFieldDisplay(Codigo);
    c->KeyFieldAssociado = Descricao;
    // CODIGOBANCO with DESCRICAO gives "T.CODIGOBANCO;T.DESCRICAO"; an empty description leaves
    // just the code. Callers whose rows come from joins or from a local dataset replace this value
    // afterwards.
    c->ListField = u"T."_s + Codigo + (Descricao.isEmpty() ? QString() : u";T."_s + Descricao);
    c->ListFieldDisplay = u"Código;Descrição"_s;
    auto* associado = new QLineEdit(Pai);
    associado->setObjectName(u"Ed"_s + Nome);
    associado->setReadOnly(true);
    // The description is display only, so the Tab key goes past it to the next field.
    associado->setFocusPolicy(Qt::NoFocus);
    c->SetEditAssociado(associado);
    return c;
}

// Looks for the name first, so that setting a parameter again changes its value rather than adding
// a second one with the same name.
void DefineParametro(TCvDbLookupComboBox* c, const QString& Nome, int Valor) {
    TParams& p = c->Params();
    if (TParam* existente = p.FindParam(Nome))
        existente->SetAsInteger(Valor);
    else
        p.CreateParam(ftInteger, Nome).SetAsInteger(Valor);
}

// The code of the row chosen in the lookup: the list's current row when the lookup shows it,
// never the text typed into it; empty when no row is chosen.
QString CodigoDaLinha(TCvDbLookupComboBox* c) {
    // The dataset's current row can differ from what the edit shows, so the row counts only when
    // its code equals the text. With the row on 12 and 15 in the edit the result is empty. The
    // comparison is between trimmed texts, not numbers: 012 does not match 12.
    TClientDataSet* ds = c->DataSetLookup();
    const QString texto = c->GetAsTextSemLiterais().trimmed();
    if (texto.isEmpty() || !ds || !ds->Active() || ds->IsEmpty()) return {};
    const TField* f = ds->FindField(c->KeyFieldDisplay());
    if (!f || f->IsNull()) return {};
    const QString codigo = f->AsString().trimmed();
    return codigo == texto ? codigo : QString();
}

} // namespace

// The table is filled during static initialisation, so call this from main onwards. The rows live
// until the program ends, and references to them stay valid as long.
const std::vector<TMembroSelRelatorio>& MembrosSelRelatorio() {
    return kMembros;
}

// The match is exact, case included. An unknown name throws before any dialog is created, so
// callers need not test the result.
const TMembroSelRelatorio& MembroSelRelatorio(QStringView Abertura) {
    for (const TMembroSelRelatorio& m : kMembros)
        if (Abertura == QStringView(m.Abertura)) return m;
    throw Exception(u"Relatório não cadastrado: "_s + Abertura.toString());
}

// Replaces the executor for all later prints of the program; passing an empty function brings back
// the report generator.
void DefineExecutorSelRelatorio(TExecutorSelRelatorio e) {
    Executor() = std::move(e);
}

// Writes the same keys, in the same order, as TSelRelatorioCodigos::Parametros, but from plain
// numbers and with both owner lines in every case. The codes are not padded: 1 gives
// "CodigoInicial=1".
QStringList ParametrosSelRelatorio(int PkEmpresa, int PkGrupoEmpresas, int CodigoInicial, int CodigoFinal) {
    return {u"FK_Empresas="_s + QString::number(PkEmpresa),
            u"FK_GrupoEmpresas="_s + QString::number(PkGrupoEmpresas),
            u"CodigoInicial="_s + QString::number(CodigoInicial),
            u"CodigoFinal="_s + QString::number(CodigoFinal)};
}

// "Relação de Bancos - Codigos de:" with 1 and 25 gives "Relação de Bancos - Codigos de:000001
// ate:000025".
QString TituloSelRelatorio(const QString& Titulo, int CodigoInicial, int CodigoFinal) {
    return Titulo + StrZero(CodigoInicial, 6) + u" ate:"_s + StrZero(CodigoFinal, 6);
}

// D'OESTE becomes 'D''OESTE'. An empty code gives two quotes with nothing between them, which is
// what a V::Aspas member sends when no row is chosen.
QString CodigoEntreAspas(const QString& Codigo) {
    QString c = Codigo;
    c.replace(u"'"_s, u"''"_s);
    return u"'"_s + c + u"'"_s;
}

// Builds the whole form from the member's row, which is copied into membro_, so the argument need
// not outlive the call. Widgets are created first and the lists are opened last, once their
// parameters, callbacks and positions are set.
TSelRelatorioCodigos::TSelRelatorioCodigos(QWidget* owner, const TMembroSelRelatorio& Membro)
    : QDialog(owner), membro_(Membro) {
    setObjectName(S(Membro.NomeForm));
    setWindowTitle(S(Membro.Caption));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    // Without an environment both keys are 0, which makes the group scope fall to its company
    // condition.
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    const QString sql = SqlIntervalo(Membro);
    const bool conta = S(Membro.Tabela) == u"CONTACORRENTE"_s;
    // The account's row in the table leaves ColunaDescricao unset; the agency name selected by the
    // joined query takes its place.
    const QString descricao = conta ? u"NOMEAGENCIA"_s : S(Membro.ColunaDescricao);
    DbLCCodigoInicial = NovoLookup(this, S(Membro.NomeInicial), sql, S(Membro.ColunaCodigo), descricao);
    DbLCCodigoFinal = NovoLookup(this, S(Membro.NomeFinal), sql, S(Membro.ColunaCodigo), descricao);
    for (auto* c : {DbLCCodigoInicial, DbLCCodigoFinal}) {
        if (conta) {
            // The columns of the joined tables need their own aliases A and B. The headings in
            // ListFieldDisplay pair with these columns by position, so change both lists together.
            c->ListField = u"T.CONTACORRENTE;A.CODIGOAGENCIA;A.NOMEAGENCIA;B.CODIGOBANCO;B.DESCRICAO"_s;
            c->ListFieldDisplay = u"Conta;Código Agência;Nome Agência;Banco;Nome Banco"_s;
        } else if (S(Membro.Tabela) == u"AGENCIAS"_s) {
            c->ListField = u"T.CODIGOAGENCIA;T.NOMEAGENCIA;T.BAIRRO;T.CIDADE"_s;
            c->ListFieldDisplay = u"Código;Nome;Bairro;Cidade"_s;
        } else if (S(Membro.ColunaDescricao) == u"NOME"_s) {
            c->ListFieldDisplay = S(Membro.Tabela) == u"EMPRESAS"_s ? u"Código;NOME"_s : u"Código;Nome"_s;
        }
        if (Membro.Escopo == E::EmpresaGrupo) DefineParametro(c, u"FK_GRUPOEMPRESAS"_s, grupo);
        if (Membro.Escopo != E::Todos) DefineParametro(c, u"FK_EMPRESAS"_s, empresa);
        c->RelacionamentoObrigatorio = true;
        c->Corvane()->Obrigatorio = Membro.Obrigatorio;
        if (Membro.Todos)
            if (auto* e = qobject_cast<QLineEdit*>(c->Edit())) e->setPlaceholderText(u"TODOS"_s);
        if (Membro.AberturaConsulta) {
            const QString abertura = S(Membro.AberturaConsulta);
            // The search button opens the member's query form with the key of the current row, or
            // 0 when the list is closed or empty. A result of 0 leaves the lookup as it was. The
            // opener's name is captured by value because the callback runs long after the
            // constructor has returned.
            c->OnClickBtnConsulta = [this, c, abertura](QObject*, int& iPkRetorno) {
                TClientDataSet* ds = c->DataSetLookup();
                const int atual =
                    ds && ds->Active() && !ds->IsEmpty() ? ds->FieldByName(u"PK")->AsInteger() : 0;
                iPkRetorno = ExecutaAbertura(abertura, this, {atual}).toInt();
                if (iPkRetorno != 0) c->AtribuiChave(iPkRetorno);
            };
        }
    }
    // a typed code the lookup refuses is emptied when the focus leaves: that is remembered until
    // the user types there again, so that Imprime does not print from 0 or to the other bound
    for (auto* c : {DbLCCodigoInicial, DbLCCodigoFinal}) {
        // An event filter sees an event before the edit itself does, so eventFilter can save the
        // text on focus out before the lookup reacts to it.
        c->Edit()->installEventFilter(this);
        // Compares the saved text with what the edit shows now. If 999 was typed and the edit is
        // empty after the focus left, the code was refused and the lookup enters recusados_; a
        // field that was already empty does not.
        c->OnAfterDisplayEdits = [this, c](QObject*) {
            const QString antes = textoAoSair_.value(c->Edit());
            if (!antes.trimmed().isEmpty() && c->Edit()->text().trimmed().isEmpty()) recusados_.insert(c);
        };
    }
    // the initial lookup starts on the first record, the final one on the last
    DbLCCodigoInicial->AbreTabelaEofBof = atBof;
    // The opposite ends make the untouched form cover the whole register.
    DbLCCodigoFinal->AbreTabelaEofBof = atEof;
    // Adds one form row; the stretch of 1 gives the description edit the width the lookup leaves
    // free.
    auto linha = [&](const QString& Legenda, TCvDbLookupComboBox* c) {
        auto* h = new QHBoxLayout;
        h->addWidget(c);
        if (c->EditAssociado()) h->addWidget(c->EditAssociado(), 1);
        f->addRow(Legenda, h);
    };
    linha(S(Membro.LegendaInicial), DbLCCodigoInicial);
    linha(S(Membro.LegendaFinal), DbLCCodigoFinal);
    for (const TLookupExtraSel& x : Membro.Extras) {
        // The same form of query as the range lookups but with no owner condition, so these lists
        // show the table's rows for any company.
        auto* c = NovoLookup(this, S(x.Nome),
                             u"Select T.PK, T.%1, T.%2 From %3 T Where ClausulaLookup"_s.arg(
                                 S(x.Coluna), S(x.Descricao), S(x.Tabela)),
                             S(x.Coluna), S(x.Descricao));
        if (auto* e = qobject_cast<QLineEdit*>(c->Edit())) e->setPlaceholderText(u"TODOS"_s);
        LookupsExtras.push_back(c);
        linha(S(x.Legenda), c);
    }
    for (const char16_t* m : Membro.Marcas) {
        auto* cb = new QCheckBox(S(m), this);
        // The object name is derived from the caption, so changing a caption in the table also
        // changes the name by which the check box can be found.
        cb->setObjectName(u"CB"_s + SoLetrasNumeros(TiraAcento(S(m)), false));
        cb->setChecked(true);
        Marcas.push_back(cb);
        f->addRow(QString(), cb);
    }
    // the layouts of this report that the user may use, as the server decides for the connection
    DbLCLayout = NovoLookup(this, u"DbLCBLayOutCustomizado"_s, QString(), u"CODIGO"_s, u"DESCRICAO"_s);
    // No T. prefix here: the rows come from the local dataset cdsLayouts_, not from a query with
    // that alias.
    DbLCLayout->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCLayout->Corvane()->Obrigatorio = true;
    // Must exist before CarregaLayouts, which dereferences it.
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    CarregaLayouts();
    DbLCLayout->SetBotaoAdicional(Membro.EditorLayout);
    if (Membro.EditorLayout) {
        // The editor starts on the chosen layout and may add or change layouts, so the list is
        // read again before its returned key is selected; in the other order a new layout would
        // not be in the list yet. A key of 0 selects nothing.
        DbLCLayout->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
            iPkRetorno = AbreLibCadConfigRelatorios(this, PkLayout());
            CarregaLayouts();
            if (iPkRetorno != 0) DbLCLayout->AtribuiChave(iPkRetorno);
        };
    }
    linha(u"Configuração"_s, DbLCLayout);

    auto* botoes = new QHBoxLayout;
    BtnImprime = new QPushButton(S(Membro.CaptionImprime), this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(S(Membro.CaptionCancela), this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    // The result is dropped and Imprime does not close the dialog, so the user can print another
    // range.
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);

    // With no server connection the form is still built, with its lists left unopened. An error
    // while opening them is shown and caught here, since an exception leaving the constructor
    // would prevent the dialog from appearing at all.
    if (Ambiente && Ambiente->RemoteServer) {
        try {
            DbLCCodigoInicial->ReabreTabelaEofBof();
            DbLCCodigoFinal->ReabreTabelaEofBof();
            // Preselects the first layout in the order the server returned them, so that printing
            // needs no choice when the default one will do.
            if (cdsLayouts_->Active() && !cdsLayouts_->IsEmpty()) {
                cdsLayouts_->First();
                DbLCLayout->AtribuiChave(cdsLayouts_->FieldByName(u"PK")->AsInteger());
            }
        } catch (const std::exception& e) {
            Mensagem(QString::fromUtf8(e.what()), 1, 2);
        }
    }
}

// Members are destroyed before the child widgets, which the QWidget base deletes last. Without
// this line the layout lookup would still point to cdsLayouts_ after that dataset was gone.
TSelRelatorioCodigos::~TSelRelatorioCodigos() {
    DbLCLayout->SetCDSExplicito(nullptr);
}

// The dataset is detached first because LeLayoutsPermitidos closes and rebuilds it. If the reading
// fails, the lookup stays detached and PkLayout finds no current layouts to match.
void TSelRelatorioCodigos::CarregaLayouts() {
    DbLCLayout->SetCDSExplicito(nullptr);
    if (LeLayoutsPermitidos(membro_.Relatorio, *cdsLayouts_)) DbLCLayout->SetCDSExplicito(cdsLayouts_.get());
}

bool LeLayoutsPermitidos(int Relatorio, TClientDataSet& Destino) {
    // Closing and clearing the definitions lets the same dataset be filled again, as happens after
    // each visit to the layout editor. It also means that the earlier rows are gone even when the
    // query then fails.
    Destino.Close();
    Destino.FieldDefs().clear();
    try {
        auto ds = CriaConsultaGenerica(QString::fromUtf16(kSqlLayoutsPermitidos),
                                       {{u"iFkSelectsRelatorios"_s, Relatorio},
                                        {u"iPkSistema"_s, Ambiente ? int(Ambiente->PkSistema) : 0},
                                        {u"iPkUsuario"_s, Ambiente ? Ambiente->PkUsuario : 0}});
        ds->Open();
        ds->CopyStructureTo(Destino, true);
        // The rows are a local copy for choosing from, so a null in a column the server marks as
        // required must not stop the copying.
        for (TFieldDef& d : Destino.FieldDefs())
            d.Required = false;
        Destino.CreateDataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            ds->CopyRecordTo(Destino);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        return false;
    }
    return true;
}

// The first definition is read straight into Destino, which creates its structure; each later one
// goes to a temporary dataset and is appended. For 25 and 43, the layouts of 43 are added after
// those of 25. Nothing removes duplicates. The first failure ends the reading with false, and
// Destino may then hold part of the list.
bool LeLayoutsPermitidos(const std::vector<int>& Relatorios, TClientDataSet& Destino) {
    bool primeiro = true;
    for (int relatorio : Relatorios) {
        TClientDataSet lidos;
        if (!LeLayoutsPermitidos(relatorio, primeiro ? Destino : lidos)) return false;
        if (!primeiro)
            for (lidos.First(); !lidos.Eof(); lidos.Next())
                lidos.CopyRecordTo(Destino);
        primeiro = false;
    }
    // Set after the last append, so the order by code covers the rows of all the definitions.
    Destino.SetIndexFieldNames(u"CODIGO"_s);
    return true;
}

std::vector<int> DefinicoesGrupoRelatorio(int Grupo) {
    std::vector<int> definicoes;
    // Without a connection the result is empty and no message appears, unlike a query that fails.
    if (!Ambiente || !Ambiente->RemoteServer) return definicoes;
    try {
        auto ds = CriaConsultaGenerica(
            u"select S.PK from SELECTSRELATORIOS S where S.FK_GRUPOSRELATORIOS = :iGrupo order by S.PK"_s,
            {{u"iGrupo"_s, Grupo}});
        ds->Open();
        for (ds->First(); !ds->Eof(); ds->Next())
            definicoes.push_back(ds->FieldByName(u"PK")->AsInteger());
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
    return definicoes;
}

TCvDbLookupComboBox* NovoLookupSelecao(QWidget* Pai, const QString& Nome, const QString& Sql, const QString& Codigo,
                                       const QString& Descricao) {
    return NovoLookup(Pai, Nome, Sql, Codigo, Descricao);
}

QString CodigoEscolhido(TCvDbLookupComboBox* Lookup) {
    return CodigoDaLinha(Lookup);
}

int TSelRelatorioCodigos::PkLayout() const {
    return PkLayoutEscolhido(DbLCLayout, *cdsLayouts_);
}

// Searches by the trimmed code the lookup shows, and the first match wins. The search moves the
// cursor of Layouts: it stays on the row found, or at the end when there is none. Do not call this
// while walking the same dataset.
int PkLayoutEscolhido(const TCvDbLookupComboBox* Lookup, TClientDataSet& Layouts) {
    // the layout whose code the lookup shows, among those the user may use
    const QString codigo = Lookup->GetAsTextSemLiterais().trimmed();
    if (codigo.isEmpty() || !Layouts.Active()) return 0;
    for (Layouts.First(); !Layouts.Eof(); Layouts.Next())
        if (Layouts.FieldByName(u"CODIGO")->AsString().trimmed() == codigo)
            return Layouts.FieldByName(u"PK")->AsInteger();
    return 0;
}

void DefineParametroSelecao(TCvDbLookupComboBox* Lookup, const QString& Nome, int Valor) {
    DefineParametro(Lookup, Nome, Valor);
}

// For V::Inteiro a chosen row 007 gives "7". With no row, the initial bound gives "0" and the
// final one FinalVazio: "999999" by default, "0" for the payment condition and charge type
// members.
QString TSelRelatorioCodigos::ValorParametro(TCvDbLookupComboBox* c, bool Final) const {
    switch (membro_.Valor) {
    case V::TextoCombo:
        // Reads the edit's text itself, without asking for a matching row, and FinalVazio plays no
        // part. Text that is not a number raises an exception, which Imprime turns into a message.
        return QString::number(c->TextoComoInteiro());
    case V::Aspas:
        return CodigoEntreAspas(CodigoDaLinha(c));
    case V::Inteiro:
        break;
    }
    bool ok = false;
    // The conversion fails for an empty code and equally for one that is not a number or does not
    // fit an int; all of these take the empty value.
    const int codigo = CodigoDaLinha(c).toInt(&ok);
    if (!ok) return QString::number(Final ? membro_.FinalVazio : 0);
    return QString::number(codigo);
}

// The padded form goes through ValorParametro, so the title shows the bounds actually sent: an
// empty final lookup reads 999999. A quoted value would convert to 0, which is why the V::Aspas
// members in the table set TituloZeros to false and show the stored code.
QString TSelRelatorioCodigos::CodigoTitulo(TCvDbLookupComboBox* c, bool Final) const {
    if (!membro_.TituloZeros) return CodigoDaLinha(c);
    return StrZero(ValorParametro(c, Final).toLongLong(), 6);
}

// Company 3 without a group, codes 1 to 25, gives FK_Empresas=3, FK_GrupoEmpresas=0,
// CodigoInicial=1 and CodigoFinal=25. The member's flags drop the owner lines its report does not
// take, as the bank account does with the group.
QStringList TSelRelatorioCodigos::Parametros() const {
    QStringList l;
    if (membro_.LinhaEmpresa) l << u"FK_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0);
    if (membro_.LinhaGrupo)
        l << u"FK_GrupoEmpresas="_s + QString::number(Ambiente ? Ambiente->PkGrupoEmpresas : 0);
    l << u"CodigoInicial="_s + ValorParametro(DbLCCodigoInicial, false)
      << u"CodigoFinal="_s + ValorParametro(DbLCCodigoFinal, true);
    return l;
}

// For the history register, codes 1 to 50 give "Relação de Históricos - 000001 a 000050", its
// separator being " a " instead of the default.
QString TSelRelatorioCodigos::TituloRelatorio() const {
    if (!membro_.TituloComCodigos) return S(membro_.Titulo);
    return S(membro_.Titulo) + CodigoTitulo(DbLCCodigoInicial, false) + S(membro_.SeparadorTitulo) +
           CodigoTitulo(DbLCCodigoFinal, true);
}

// Keeps the two records behind the refusal check. Focus out saves the text; focus in or a key
// press discards it, so a later redisplay is not taken for a refusal. A refusal itself is lifted
// by a key press and not by focus alone, because Imprime sets the focus there after its message.
// Events go on to the base class, so the edits work as usual.
bool TSelRelatorioCodigos::eventFilter(QObject* Objeto, QEvent* Evento) {
    for (auto* c : {DbLCCodigoInicial, DbLCCodigoFinal}) {
        if (Objeto != c->Edit()) continue;
        if (Evento->type() == QEvent::FocusOut) textoAoSair_.insert(Objeto, c->Edit()->text());
        else if (Evento->type() == QEvent::KeyPress || Evento->type() == QEvent::FocusIn) {
            textoAoSair_.remove(Objeto);
            if (Evento->type() == QEvent::KeyPress) recusados_.remove(c);
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
}

// Refusals are checked before ValidaControles because the refused edit is already empty by then
// and looks like a bound left open on purpose.
bool TSelRelatorioCodigos::Imprime() {
    for (auto* c : {DbLCCodigoInicial, DbLCCodigoFinal})
        if (recusados_.contains(c)) {
            Mensagem(u"Valor inválido para o campo."_s, 1, 2);
            c->SetFocus();
            return false;
        }
    // every field is checked, the optional ones too: a code the lookup refused (still typed in
    // it) would otherwise print from 0 or to the other bound
    if (!ValidaControles(this)) return false;
    // Title and parameters are computed inside the guarded call, so a conversion error is shown to
    // the user and nothing is printed.
    return ExecutaMostrandoErro([&] {
        const QString titulo = TituloRelatorio();
        const QStringList parametros = Parametros();
        ExecutaRelatorioSelecao(this, PkLayout(), titulo, parametros);
    });
}

// The single way out to printing for these dialogs and for other selection forms, so one replaced
// executor covers them all.
void ExecutaRelatorioSelecao(QObject* Owner, int PkLayout, const QString& Titulo, const QStringList& Parametros) {
    if (Executor())
        Executor()(Owner, PkLayout, Titulo, Parametros);
    else
        ExecutaRelatorioCustomizado(Owner, PkLayout, Titulo, Parametros, false, false);
}

// The form is freed when the modal call returns, or on an exception; deleting it first also
// removes it from Owner's children, so it is not deleted twice.
void AbreSelRelatorioMembro(QWidget* Owner, QStringView Abertura) {
    auto form = std::make_unique<TSelRelatorioCodigos>(Owner, MembroSelRelatorio(Abertura));
    ShowFormModal(form.get());
}

// Call once at start-up, before an opener is asked for by name. The name is copied into each
// callback, which outlives the loop. Arguments passed to these openers are ignored, and they
// return an empty value because a print selection has no key to give back.
void RegistraAberturasSelRelatorio() {
    for (const TMembroSelRelatorio& m : kMembros) {
        const QString nome = S(m.Abertura);
        RegistraAbertura(nome, [nome](QWidget* o, const QVariantList&) {
            AbreSelRelatorioMembro(o, nome);
            return QVariant();
        });
    }
}
