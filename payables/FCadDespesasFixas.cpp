/*
 * Edits a company's fixed expenses in a form built on TCadastroBase, from which the dataset,
 * toolbar, grid and panel used here come. The constructor binds the controls, configures the
 * toolbar and hooks the checks; AposAbrir then attaches change handlers to the dataset's fields.
 * Those handlers keep dependent fields in step: a history brings its text and classification keys,
 * a supplier brings its name, and the value type or an exclusive key switches other controls. They
 * write only in insert or edit state. The same four checks serve the validation of single fields
 * and the save button.
 */
#include "payables/FCadDespesasFixas.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesControls.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "components/LibLookupsRateio.h"
#include "payables/LookupsOrdensDespesas.h"
#include "payables/FGeracaoDespesas.h"
#include "payables/RegrasOrdensDespesas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// The rows of the company or its group.
QString SqlGrupo(const QString& Colunas, const QString& Tabela, const QString& Alias, const QString& Filtro = {}) {
    // The parentheses keep the "or" from bypassing the filter and the lookup clause. Filtro has to
    // bring its own leading " and". With HISTORICO, H and no filter the tail reads "From HISTORICO
    // H Where (H.FK_EMPRESAS = :FK_EMPRESAS or H.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and
    // ClausulaLookup".
    return u"Select %1 From %2 %3 Where (%3.FK_EMPRESAS = :FK_EMPRESAS or %3.FK_GRUPOEMPRESAS = "
           ":FK_GRUPOEMPRESAS)%4 and ClausulaLookup"_s.arg(Colunas, Tabela, Alias, Filtro);
}
// A key counts as empty when the field is missing, null or 0, so callers need no null test of
// their own.
bool Vazio(const TField* f) {
    return !f || f->IsNull() || f->AsInteger() == 0;
}
} // namespace

// The controls are created first, then limited, validated and wired to the toolbar;
// AplicaConfiguracao comes last because it uses lookups that have no value until this body assigns
// them.
TCadDespesasFixas::TCadDespesasFixas(QWidget* owner)
    : TCadastroBase(owner, u"CadDespesasFixas"_s, u"Despesas Fixas"_s, u"DmCadDespesasFixas"_s,
                    u"dspCadDespesasFixas"_s) {
    TCamposCadastro c = Campos();
    // Shortens the many lookups below: the trailing parameters have defaults, so a call names only
    // what differs. To reach Consulta or Picture a call must also pass the ones before it, hence
    // the explicit 0 and {} further down.
    const auto lookup = [this](const QString& Nome, const QString& Campo, const QString& Sql, const QString& Alias,
                               const QString& Exibido, const QString& Lista, const QString& Abertura,
                               int Minimo = 0, const QString& Consulta = {}, const QString& Picture = {}) {
        return NovoLookupDono(PanelDados, DataSource(), Campo,
                                {.Nome = Nome, .Sql = Sql, .Alias = Alias, .CampoExibido = Exibido,
                                 .ListField = Lista, .Abertura = Abertura, .Consulta = Consulta,
                                 .MinimoParaSelect = Minimo, .Picture = Picture});
    };
    // clang-format off
    DbENCodigo        = c.Campo<TCvDbEditNum>( u"DbENCodigo"_s,        u"999999"_s, u"CODIGO"_s,        u"Código"_s);
    DbECIdentificador = c.Campo<TCvDbEditChar>(u"DbECIdentificador"_s, {},          u"IDENTIFICADOR"_s, u"Identificador"_s);
    // The two supplier conditions sit in their own parentheses because the text is appended to the
    // company condition with "and"; without them any row with DESPESA = 'S' would pass, whatever
    // its company.
    DbLCBFornecedor = lookup(u"DbLCBFornecedor"_s, u"FK_ENTIDADES"_s,
        SqlGrupo(u"E.PK, E.CODIGO, E.NOME, E.NOMEREDUZIDO"_s, u"ENTIDADES"_s, u"E"_s, u" and (E.FORNECEDOR = 'S' or E.DESPESA = 'S')"_s),
        u"E"_s, u"CODIGO"_s, u"E.CODIGO;E.NOME;E.NOMEREDUZIDO"_s, u"AbreCadFornecedores"_s, 3);
    AdicionaCampo(u"Fornecedor"_s, DbLCBFornecedor);
    DbLCBHistorico = lookup(u"DbLCBHistorico"_s, u"FK_HISTORICOS"_s,
        SqlGrupo(u"H.PK, H.CODIGOHISTORICO, H.DESCRICAO"_s, u"HISTORICO"_s, u"H"_s),
        u"H"_s, u"CODIGOHISTORICO"_s, u"H.CODIGOHISTORICO;H.DESCRICAO"_s, u"AbreCadHistorico"_s, 3);
    AdicionaCampo(u"Histórico"_s, DbLCBHistorico);
    DbECHistorico     = c.Campo<TCvDbEditChar>(u"DbECHistorico"_s,     {},              u"DESCRICAOHISTORICO"_s, u"Descrição Histórico"_s, Obrigatorio);
    DbENValor         = c.Campo<TCvDbEditNum>( u"DbENValor"_s,         u"999.999,99"_s, u"VALOR"_s,              u"Valor"_s);
    // Labels and stored values are paired by position: "Fixo" writes S and "Variável" writes N.
    // AplicaValorFixo compares with that N, so changing the letters here means changing it there.
    RGValorFixo = CriaRadioBancario(PanelDados, u"RGValorFixo"_s, u"Valor"_s, {u"Fixo"_s, u"Variável"_s}, {u"S"_s, u"N"_s}, DataSource(), u"VALORFIXO"_s);
    campos_->addRow(RGValorFixo);
    DBENMesesMedia    = c.Campo<TCvDbEditNum>( u"DBENMesesMedia"_s,    u"99"_s,         u"MESESPARAMEDIA"_s,     u"Meses p/ Média"_s,     Obrigatorio);
    DbENDiaVencimento = c.Campo<TCvDbEditNum>( u"DbENDiaVencimento"_s, u"99"_s,         u"DIAVENCIMENTO"_s,      u"Dia Vencimento"_s,     Obrigatorio);
    RGQuandoFeriado = CriaRadioBancario(PanelDados, u"RGQuandoFeriado"_s, u"Quando Feriado"_s, {u"Antecipa"_s, u"Prorroga"_s, u"Mantém"_s}, {u"A"_s, u"P"_s, u"M"_s}, DataSource(), u"QUANDOFERIADO"_s);
    campos_->addRow(RGQuandoFeriado);
    // The stored value is the number of months between charges, not the position of the option:
    // the third one, "Trimestral", writes 3 and the fourth, "Semestral", writes 6. Both lists must
    // keep the same order.
    RGPeriodicidade = CriaRadioBancario(PanelDados, u"RGPeriodicidade"_s, u"Periodicidade"_s, {u"Mensal"_s, u"Bimestral"_s, u"Trimestral"_s, u"Semestral"_s, u"Anual"_s}, {u"1"_s, u"2"_s, u"3"_s, u"6"_s, u"12"_s}, DataSource(), u"QTDEMESESCOBRANCA"_s);
    campos_->addRow(RGPeriodicidade);
    DbEDVigenciaInicial = c.Campo<TCvDbEditDate>(u"DbEDVigenciaInicial"_s, {}, u"VIGENCIAINICIAL"_s, u"Vigência Inicial"_s);
    DbEDVigenciaFinal   = c.Campo<TCvDbEditDate>(u"DbEDVigenciaFinal"_s,   {}, u"VIGENCIAFINAL"_s,   u"Vigência Final"_s);
    // Payment types 7, 9 and 10 are left out even when flagged for payables. The default given to
    // a new expense is 6, which this exclusion does not touch.
    DbLCBTipoPgto = lookup(u"DbLCBTipoPgto"_s, u"FK_TIPOPAGAMENTORECEBIMENTO"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOPAGAMENTORECEBIMENTO T Where T.USANOCONTASPAGAR = 'S' and T.PK not in (7, 9, 10) and ClausulaLookup"_s,
        u"T"_s, u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, {});
    DbLCBTipoCobranca = lookup(u"DbLCBTipoCobranca"_s, u"FK_TIPOCOBRANCA"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCOBRANCA T Where ClausulaLookup"_s,
        u"T"_s, u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"AbreCadTipoCobranca"_s);
    DbLCBTipoDocumento = lookup(u"DbLCBTipoDocumento"_s, u"FK_TIPODOCUMENTO"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where ClausulaLookup"_s,
        u"T"_s, u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"AbreCadTipoDocumento"_s);
    // Accounts are searched by the company alone, without the group alternative of SqlGrupo, and
    // inactive ones are not offered.
    DbLCBContaCorrente = lookup(u"DbLCBContaCorrente"_s, u"FK_CONTACORRENTE"_s,
        u"Select C.PK, C.CONTACORRENTE, C.ATIVO From CONTACORRENTE C Where C.FK_EMPRESAS = :FK_EMPRESAS and C.ATIVO = 'S' and ClausulaLookup"_s,
        u"C"_s, u"CONTACORRENTE"_s, u"C.CONTACORRENTE"_s, u"AbreCadContaCorrente"_s);
    DbLCBBanco = lookup(u"DbLCBBanco"_s, u"FK_BANCOS"_s,
        u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s,
        u"B"_s, u"CODIGOBANCO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s, u"AbreCadBancos"_s);
    // The mask is read from the configuration once, while the form is being built, and trimmed so
    // that surrounding blanks do not become part of it.
    DbLCBClassFinanceira = lookup(u"DbLCBClassFinanceira"_s, u"FK_CLASSFINANCEIRA"_s,
        SqlGrupo(u"C.PK, C.CODIGOCLASSIFICACAO, C.DESCRICAO"_s, u"CLASSFINANCEIRA"_s, u"C"_s),
        u"C"_s, u"CODIGOCLASSIFICACAO"_s, u"C.CODIGOCLASSIFICACAO;C.DESCRICAO"_s, u"AbreCadClassFinanceira"_s, 0, {},
        ConfigFinanTexto(u"MascaraClassFinanceira"_s).trimmed());
    // Only active cost centres can be chosen; the same filter applies to the areas below, but not
    // to the two apportionment tables.
    DbLCBCentroCusto = lookup(u"DbLCBCentroCusto"_s, u"FK_CENTROCUSTO"_s,
        SqlGrupo(u"C.PK, C.CODIGOCENTROCUSTO, C.DESCRICAO"_s, u"CENTROCUSTO"_s, u"C"_s, u" and C.ATIVO = 'S'"_s),
        u"C"_s, u"CODIGOCENTROCUSTO"_s, u"C.CODIGOCENTROCUSTO;C.DESCRICAO"_s, u"AbreCadCentroCusto"_s);
    DbLCBRateioCentroCusto = lookup(u"DbLCBRateioCentroCusto"_s, u"FK_RATEIOCENTROCUSTO"_s,
        SqlGrupo(u"R.PK, R.CODIGO, R.DESCRICAO"_s, u"RATEIOCENTROCUSTO"_s, u"R"_s),
        u"R"_s, u"CODIGO"_s, u"R.CODIGO;R.DESCRICAO"_s, u"AbreCadRateioCentroCusto"_s);
    DbLCBAreas = lookup(u"DbLCBAreas"_s, u"FK_AREASEMPRESA"_s,
        SqlGrupo(u"A.PK, A.CODIGO, A.DESCRICAO"_s, u"AREAS"_s, u"A"_s, u" and A.ATIVO = 'S'"_s),
        u"A"_s, u"CODIGO"_s, u"A.CODIGO;A.DESCRICAO"_s, u"AbreCadAreas"_s, 0, u"AbreSelAreaEmpresa"_s);
    DbLCBRateioAreas = lookup(u"DbLCBRateioAreas"_s, u"FK_RATEIOAREASEMPRESA"_s,
        SqlGrupo(u"R.PK, R.CODIGO, R.DESCRICAO"_s, u"RATEIOAREASEMPRESA"_s, u"R"_s),
        u"R"_s, u"CODIGO"_s, u"R.CODIGO;R.DESCRICAO"_s, u"AbreCadRateioAreasEmpresa"_s);
    // clang-format on
    AdicionaCampo(u"Tipo Pagamento"_s, DbLCBTipoPgto);
    AdicionaCampo(u"Tipo Cobrança"_s, DbLCBTipoCobranca);
    AdicionaCampo(u"Tipo Documento"_s, DbLCBTipoDocumento);
    AdicionaCampo(u"Conta Corrente"_s, DbLCBContaCorrente);
    AdicionaCampo(u"Banco Cobrança"_s, DbLCBBanco);
    AdicionaCampo(u"Classificação Financeira"_s, DbLCBClassFinanceira);
    AdicionaCampo(u"Centro de Custo"_s, DbLCBCentroCusto);
    AdicionaCampo(u"Rateio Centro Custo"_s, DbLCBRateioCentroCusto);
    AdicionaCampo(u"Área"_s, DbLCBAreas);
    AdicionaCampo(u"Rateio Áreas"_s, DbLCBRateioAreas);
    DbLCBFornecedor->Corvane()->Obrigatorio = true;
    DbLCBFornecedor->KeyFieldAssociado = u"NOME"_s;
    DbLCBContaCorrente->KeyFieldAssociado.clear();
    // The size limits are set on the controls, so they hold for typed text; values written
    // straight to the fields, as AplicaHistorico does, do not pass through them.
    DbECIdentificador->SetMaxLength(9);
    DbECIdentificador->SetCharCase(ecUpperCase);
    DbECHistorico->SetMaxLength(120);

    // The check stands to the left of && so that it runs, and shows its message, even if v is
    // already false; an earlier refusal is still kept. The other three handlers follow the same
    // pattern.
    DbENCodigo->SetOnValida([this](QObject*, bool& v) { v = CodigoValido() && v; });
    DbECIdentificador->SetOnValida([this](QObject*, bool& v) { v = IdentificadorValido() && v; });
    DbENDiaVencimento->SetOnValida([this](QObject*, bool& v) { v = DiaValido() && v; });
    DbLCBClassFinanceira->SetOnValida([this](QObject*, bool& v) { v = ClasseValida() && v; });

    BtnGerarTitulo = new QPushButton(u"Gerar Titulo"_s, PanelDados);
    BtnGerarTitulo->setObjectName(u"BtnGerarTitulo"_s);
    BtnGerarTitulo->setAutoDefault(false);
    campos_->addRow(BtnGerarTitulo);
    connect(BtnGerarTitulo, &QPushButton::clicked, this, [this] { AbreGeracaoDespesas(this); });

    // Of these parameters, iFK_Empresas is filled by this form, in PreparaParametros; a different
    // spelling there would make FindParam miss it and leave it unset.
    Parametros = {u"iFK_Empresas"_s, u"TipoSelect"_s, u"PK"_s};
    cds()->SetIndexFieldNames(u"CODIGO"_s);
    ToolBar->setObjectName(u"TBarDespesasFixas"_s);
    ToolBar->SetCampoChave(DbENCodigo);
    ToolBar->CamposPesquisa =
        u"Codigo|Código;Identificador|Identificador;NomeFornecedor|Fornecedor;DescricaoHistorico|Descrição "
        "Histórico;Valor|Valor;ValorFixo|Valor Fixo;VigenciaInicial|Vigência Inicial;VigenciaFinal|Vigência "
        "Final;DiaVencimento|Dia Vencimento;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"DESPESAS FIXAS"_s);
    ToolBar->Generator = u"G_DESPESASFIXAS"_s;
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Codigo"_s},
                                                {u"IDENTIFICADOR"_s, u"Identificador"_s},
                                                {u"NOMEFORNECEDOR"_s, u"Nome Fornecedor"_s},
                                                {u"VALOR"_s, u"Valor"_s},
                                                {u"DIAVENCIMENTO"_s, u"Venc."_s},
                                                {u"DESCRICAOHISTORICO"_s, u"Histórico"_s},
                                                {u"CONTACORRENTE"_s, u"Conta Corrente"_s}});
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The click may end without a new record, and the defaults must not be written over an
        // existing one.
        if (cds()->State() != dsInsert) return;
        cds()->FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        // VALORFIXO goes before MESESPARAMEDIA on purpose: its change handler sets the months to 0
        // for a fixed value, and the 3 written afterwards survives. In the reverse order the 3
        // would be lost.
        cds()->FieldByName(u"VALORFIXO")->SetAsString(u"S"_s);
        cds()->FieldByName(u"QUANDOFERIADO")->SetAsString(u"P"_s);
        cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(6);
        cds()->FieldByName(u"QTDEMESESCOBRANCA")->SetAsInteger(1);
        cds()->FieldByName(u"MESESPARAMEDIA")->SetAsInteger(3);
        // Passing false only sets the enabled state, so the default of 3 months stays stored
        // behind the disabled control and is ready if the user switches to "Variável".
        AplicaValorFixo(false);
    };
    // the checks of the fields run once more before saving, in the order of the form
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        // The chain stops at the first failure, so the user deals with one problem at a time;
        // InterrompeProcesso then tells the button not to go on.
        if (!CodigoValido() || !IdentificadorValido() || !DiaValido() || !ClasseValida()) b->InterrompeProcesso();
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        // Entering edit mode must not by itself alter the stored months, hence false; zeroing is
        // left to a real change of VALORFIXO.
        AplicaValorFixo(false);
        AplicaExclusivos();
    };
    ImprimePorAbertura(ToolBar, this, u"AbreSelRelDespesasFixas"_s);
    resize(720, 760);
    AplicaConfiguracao();
}

// The base runs first, and the company is written afterwards so that it is the value that remains.
// Without Ambiente the company is 0.
void TCadDespesasFixas::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (TParam* p = cds()->Params().FindParam(u"iFK_Empresas"))
        p->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
}

void TCadDespesasFixas::AposAbrir() {
    // Handlers hang on the field objects, so they are attached once the dataset is open. FindField
    // returns null for a field the provider does not deliver, and that handler is simply skipped.
    for (const char16_t* campo : {u"FK_AREASEMPRESA", u"FK_CENTROCUSTO"})
        if (TField* f = cds()->FindField(QString::fromUtf16(campo)))
            f->OnChange = [this](TField&) { AplicaExclusivos(); };
    // choosing "Fixo" while editing drops the months for the average
    if (TField* f = cds()->FindField(u"VALORFIXO"_s)) f->OnChange = [this](TField&) { AplicaValorFixo(true); };
    if (TField* f = cds()->FindField(u"FK_HISTORICOS"_s))
        f->OnChange = [this](TField& h) {
            // The state test keeps loading and browsing from overwriting the expense; a null or 0
            // key means no history was chosen and leaves the other fields alone.
            if (Editando() && !h.IsNull() && h.AsInteger() != 0) AplicaHistorico(h.AsInteger());
        };
    if (TField* f = cds()->FindField(u"FK_ENTIDADES"_s))
        f->OnChange = [this](TField& e) {
            if (!Editando() || e.IsNull()) return;
            QStringList v;
            // ExisteRegistro serves here as a read: it is asked for NOME, which lands in v.
            // Copying it into NOMEFORNECEDOR lets the grid show the new supplier without reopening
            // the dataset.
            if (ExisteRegistro(u"Entidades"_s, u"PK"_s, QString::number(e.AsInteger()), QString(), u"NOME"_s, &v,
                               false))
                cds()->FieldByName(u"NOMEFORNECEDOR")->SetAsString(v.value(0));
        };
}

// Guards the methods that write to the dataset or switch controls, since they are also reached
// while records are only being browsed.
bool TCadDespesasFixas::Editando() const {
    return cds()->State() == dsInsert || cds()->State() == dsEdit;
}

// Each flag governs one lookup. The constructor calls this once, so a changed configuration takes
// effect when the form is next created.
void TCadDespesasFixas::AplicaConfiguracao() {
    HabilitaEdicaoControle(DbLCBRateioCentroCusto, ConfigFinanSim(u"UtilizaRateioCentroCusto"_s));
    HabilitaEdicaoControle(DbLCBRateioAreas, ConfigFinanSim(u"UtilizaRateioAreas"_s));
    HabilitaEdicaoControle(DbLCBClassFinanceira, ConfigFinanSim(u"UtilizaClassFinanceira"_s));
    HabilitaEdicaoControle(DbLCBTipoDocumento, ConfigFinanSim(u"UsaTipoDocumento"_s));
}

void TCadDespesasFixas::AplicaValorFixo(bool ZeraMeses) {
    if (!Editando()) return;
    // Only N means variable; S, an empty string or a null all count as fixed.
    const bool variavel = cds()->FieldByName(u"VALORFIXO")->AsString() == u"N"_s;
    DBENMesesMedia->setEnabled(variavel);
    TField* meses = cds()->FieldByName(u"MESESPARAMEDIA");
    // Writes only when the value would change, null included, which avoids a needless field
    // change. With 3 stored, going to "Variável" keeps the 3, going back to "Fixo" makes it 0, and
    // a further switch to "Variável" leaves 0 for the user to fill in.
    if (ZeraMeses && !variavel && (meses->IsNull() || meses->AsInteger() != 0)) meses->SetAsInteger(0);
}

void TCadDespesasFixas::AplicaExclusivos() {
    if (!Editando()) return;
    // The single key wins over its table: when it is filled the table's lookup and associated edit
    // are disabled and the table's key is cleared. With an empty single key nothing is cleared.
    // The cleared fields get no change handler in AposAbrir, so this does not call itself again.
    const auto exclui = [this](const QString& Unico, const QString& Tabela, TCvDbLookupComboBox* LookupTabela) {
        const bool temUnico = !Vazio(cds()->FieldByName(Unico));
        LookupTabela->SetEnabled(!temUnico);
        if (LookupTabela->EditAssociado()) LookupTabela->EditAssociado()->setEnabled(!temUnico);
        if (temUnico && !cds()->FieldByName(Tabela)->IsNull()) cds()->FieldByName(Tabela)->Clear();
    };
    exclui(u"FK_AREASEMPRESA"_s, u"FK_RATEIOAREASEMPRESA"_s, DbLCBRateioAreas);
    exclui(u"FK_CENTROCUSTO"_s, u"FK_RATEIOCENTROCUSTO"_s, DbLCBRateioCentroCusto);
}

void TCadDespesasFixas::AplicaHistorico(int PkHistorico) {
    QStringList v;
    // The order of the requested columns fixes the positions used below: 0 text, 1 class, 2 area,
    // 3 area table, 4 cost centre, 5 cost-centre table. If the history is not found the expense
    // stays as it was.
    if (!ExisteRegistro(u"Historico"_s, u"PK"_s, QString::number(PkHistorico), QString(),
                        u"DESCRICAO;FK_CLASSFINANCEIRA;FK_AREASEMPRESA;FK_RATEIOAREASEMPRESA;FK_CENTROCUSTO;"
                        "FK_RATEIOCENTROCUSTO"_s,
                        &v, false))
        return;
    TCvClientDataSet& ds = *cds();
    // A missing position, an empty text or a null read as text all give 0, which is taken as "the
    // history does not set this".
    const auto chave = [&v](int i) { return v.value(i).toInt(); };
    ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(v.value(0));
    if (chave(1) != 0) ds.FieldByName(u"FK_CLASSFINANCEIRA")->SetAsInteger(chave(1));
    // A single key in the history takes precedence over its table. With class 12, area 4, area
    // table 9, cost centre 0 and its table 7, an expense without a cost centre receives class 12,
    // area 4 and cost-centre table 7; the 9 is ignored.
    if (chave(2) != 0) {
        ds.FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(chave(2));
        ds.FieldByName(u"FK_RATEIOAREASEMPRESA")->Clear();
    } else if (chave(3) != 0) {
        ds.FieldByName(u"FK_RATEIOAREASEMPRESA")->SetAsInteger(chave(3));
    }
    if (chave(4) != 0) {
        ds.FieldByName(u"FK_CENTROCUSTO")->SetAsInteger(chave(4));
        ds.FieldByName(u"FK_RATEIOCENTROCUSTO")->Clear();
    } else if (chave(5) != 0) {
        ds.FieldByName(u"FK_RATEIOCENTROCUSTO")->SetAsInteger(chave(5));
    }
    // Runs after all the writes so that the enabled state of the table lookups matches the final
    // keys.
    AplicaExclusivos();
}

bool TCadDespesasFixas::CodigoValido() {
    const TField* f = cds()->FieldByName(u"CODIGO");
    if (f->IsNull()) return true;
    // Leaving out the record's own PK lets an existing expense be saved with its code unchanged.
    // The code has to be unique within the company only, so two companies may both use 10.
    const QString condicao = u"PK <> %1 and FK_Empresas = %2"_s.arg(cds()->PegaPk()).arg(Ambiente ? Ambiente->PkEmpresa : 0);
    if (ExisteRegistro(u"DespesasFixas"_s, u"Codigo"_s, QString::number(f->AsInteger()), condicao, QString(), nullptr,
                       false)) {
        MensagemComponente(u"Código já existe"_s, 1, 2);
        return false;
    }
    return true;
}

bool TCadDespesasFixas::IdentificadorValido() {
    // The text is trimmed before the search, so " AB " collides with a stored "AB", and an
    // identifier of blanks alone is accepted as not filled in.
    const QString id = cds()->FieldByName(u"IDENTIFICADOR")->AsString().trimmed();
    if (id.isEmpty()) return true;
    const QString condicao = u"PK <> %1 and FK_Empresas = %2"_s.arg(cds()->PegaPk()).arg(Ambiente ? Ambiente->PkEmpresa : 0);
    if (ExisteRegistro(u"DespesasFixas"_s, u"Identificador"_s, id, condicao, QString(), nullptr, true)) {
        MensagemComponente(u"Identificador já existe"_s, 1, 2);
        return false;
    }
    return true;
}

// An empty day passes here; the range is decided by DiaVencimentoValido, a rule kept outside the
// form.
bool TCadDespesasFixas::DiaValido() {
    const TField* f = cds()->FieldByName(u"DIAVENCIMENTO");
    return f->IsNull() || DiaVencimentoValido(f->AsInteger());
}

bool TCadDespesasFixas::ClasseValida() {
    const TField* f = cds()->FieldByName(u"FK_CLASSFINANCEIRA");
    if (Vazio(f)) return true;
    // The search includes TituloGrupo = 'S', so a hit means the class is a group heading and must
    // be refused; an entry class gives no hit.
    if (ExisteRegistro(u"ClassFinanceira"_s, u"PK"_s, QString::number(f->AsInteger()), u"TituloGrupo = 'S'"_s,
                       QString(), nullptr, false)) {
        MensagemComponente(u"Lançamento não permitido em título de grupo."_s, 1, 2);
        return false;
    }
    return true;
}

// The new form is handed straight to AbreCadastro together with the key, and no pointer to it is
// kept here.
void AbreCadDespesasFixas(QWidget* Owner, int Pk) {
    AbreCadastro(new TCadDespesasFixas(Owner), Pk);
}
