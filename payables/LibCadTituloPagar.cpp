/*
 * Builds the entry form of a título, payable or receivable by the side given to the constructor,
 * and keeps its header, instalments and apportionments in step while it is edited. The constructor
 * creates the controls and their handlers, while the detail data is linked to the master dataset
 * later, in AposAbrir. Entering edit mode records the current values; when an edit loses the
 * focus, the event filter compares its field with the recorded value and carries a change to the
 * details. Amounts travel both ways through RecalculaTotal, from the header to the instalments or
 * back. A save goes through VerificaGravacao first and AntesDoCommit just before the commit.
 */
#include "payables/LibCadTituloPagar.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibLookupsRateio.h"
#include "payables/CamposDataSet.h"
#include "payables/FApropriacoes.h"
#include "payables/FParcelasFinanceiros.h"
#include "payables/FeriadosServidor.h"
#include "payables/ParcelasTitulo.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Takes the address of the exception so that a failed cast gives null instead of throwing. The
// platform's Exception carries its text as a QString; for other exceptions what() is read as
// UTF-8.
void MostraErroTitulo(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        Mensagem(ex->Message(), 1);
    else
        Mensagem(QString::fromUtf8(e.what()), 1);
}

QString VerificaSaldoNotaEmpenho(Currency Saldo, bool MesmaNota, Currency ValorEntrada,
                                 Currency ValorOriginal) {
    const Currency disponivel = MesmaNota ? Saldo + ValorEntrada : Saldo;
    if (disponivel - ValorOriginal < Currency()) return u"Saldo Insuficiente para este título"_s;
    return {};
}

// Lado chooses the entity list, captions, report argument and query parameters; Simplificado marks
// the short entry with one instalment. lado_ and simplificado_ are set in the initialiser list
// because the body already depends on them, for example through PagarReceber().
TCadTituloPagarBase::TCadTituloPagarBase(QWidget* owner, const QString& Nome, const QString& Titulo,
                                         const QString& Modulo, const QString& Provedor, bool Simplificado,
                                         TLadoTitulo Lado)
    : TCadastroBase(owner, Nome, Titulo, Modulo, Provedor),
      simplificado_(Simplificado), lado_(Lado) {
    const bool receber = Lado == TLadoTitulo::Receber;
    ToolBar->setObjectName(receber ? u"TBTitulosReceber"_s : u"TBTitulosPagar"_s);
    PanelDados->setObjectName(u"PTitulosPagar"_s);
    Grid->setObjectName(u"DbGDuplicatasReceber"_s);
    cds()->IgnoraTipoSelect = true;
    cds()->SetIndexFieldNames(u"DOCUMENTO"_s);

    // The instalments have no provider of their own here: they stay unconnected until AposAbrir
    // links them to the detail field of the master, so nothing in this constructor may read their
    // fields.
    parcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcTitulosPagarReceber"_s, this);
    parcelas_->SetIndexFieldNames(u"NUMERODAPARCELA"_s);
    parcelas_->AddAggregateField(u"CalcTotalAbatimentos"_s, u"Sum(VALORABATIMENTO)"_s);
    fonteParcelas_ = new TDataSource(this);
    fonteParcelas_->SetDataSet(parcelas_.get());
    // This dataset exists for the effect of opening it, in AntesDoCommit; no row of it is read.
    acerta_ = std::make_unique<TCvClientDataSet>(u"cdsAcertaApropBaixas"_s, this);
    acerta_->SetProviderName(u"dspAcertaApropBaixas"_s);
    // the payable form reads it through its own connection to the receivables' module
    emAberto_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasEmAberto"_s, this);
    emAberto_->SetProviderName(u"dspParcelasEmAberto"_s);

    PCTitulo = new QTabWidget(PanelDados);
    PCTitulo->setObjectName(u"PCTitulo"_s);
    campos_->addRow(PCTitulo);
    TSTitulo = new QWidget(PCTitulo);
    TSTitulo->setObjectName(u"TSTitulo"_s);
    PCTitulo->addTab(TSTitulo, u"Título"_s);
    auto* vt = new QVBoxLayout(TSTitulo);
    LayoutTitulo = new QFormLayout;
    vt->addLayout(LayoutTitulo);

    // The helper binds each control it creates to the header's data source. The lookups mixed in
    // below are created without a row or caption: coloca adds both further down, so the order of
    // the coloca calls decides where they stand on the form.
    TCamposCadastro c(TSTitulo, LayoutTitulo, DataSource());
    // clang-format off
    DbECNumeroTitulo  = c.Campo<TCvDbEditChar>(u"DbECNumeroTitulo"_s,  {},                   u"DOCUMENTO"_s,      u"Documento"_s, Obrigatorio);
    // Both lists are limited to entities of the company or of its group. A payable may be owed to
    // a supplier, an expense entity or a carrier, so one of the three flags is enough; a
    // receivable needs the customer flag.
    DbLCBFornecedor   = receber
        // the customer brings its group, default condition, linked cost centre and first active seller
        ? NovoLookup(TSTitulo, u"DbLCBCliente"_s, u"FK_ENTIDADES"_s,
        u"Select E.PK, E.CODIGO, E.NOME, E.NOMEREDUZIDO, E.CNPJ, E.FK_GRUPOENTIDADESCLIENTE, E.FK_CONDICAOPAGAMENTO, "
        "(select first 1 CC.PK from CENTROCUSTO CC where CC.FK_ENTIDADES = E.PK order by CC.PK) as PKCENTROCUSTO, "
        "(select first 1 VC.FK_VENDEDORES from VENDEDORCLIENTE VC join VENDEDOR V on V.PK = VC.FK_VENDEDORES "
        "where VC.FK_ENTIDADES = E.PK and coalesce(V.ATIVO, 'S') = 'S' order by VC.PK) as FK_VENDEDORES "
        "From ENTIDADES E Where (E.FK_EMPRESAS = :FK_EMPRESAS or E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and "
        "E.CLIENTE = 'S' and ClausulaLookup"_s,
        u"E"_s, u"CODIGO"_s, u"E.CODIGO;E.NOME;E.NOMEREDUZIDO;E.CNPJ"_s, u"AbreCadClientes"_s, 2)
        : NovoLookup(TSTitulo, u"DbLCBFornecedor"_s, u"FK_ENTIDADES"_s,
        u"Select E.PK, E.CODIGO, E.NOME, E.NOMEREDUZIDO, E.CNPJ, E.FK_GRUPOENTIDADESFORNECEDOR From ENTIDADES E Where "
        "(E.FK_EMPRESAS = :FK_EMPRESAS or E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and (E.FORNECEDOR = 'S' or "
        "E.DESPESA = 'S' or E.TRANSPORTADORA = 'S') and ClausulaLookup"_s,
        u"E"_s, u"CODIGO"_s, u"E.CODIGO;E.NOME;E.NOMEREDUZIDO;E.CNPJ"_s, u"AbreCadFornecedores"_s, 2);
    DbEDDataEmissao   = c.Campo<TCvDbEditDate>(u"DbEDDataEmissao"_s,   {},                   u"DATAEMISSAO"_s,    u"Emissão"_s,   Obrigatorio);
    DBEDLancamento    = c.Campo<TCvDbEditDate>(u"DBEDLancamento"_s,    {},                   u"DATALANCAMENTO"_s, u"Lançamento"_s);
    DbLCBTipoDocumento = NovoLookup(TSTitulo, u"DbLCBTipoDocumento"_s, u"FK_TIPODOCUMENTO"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where ClausulaLookup"_s,
        u"T"_s, u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"AbreCadTipoDocumento"_s);
    DBENValorOriginal = c.Campo<TCvDbEditNum>(u"DBENValorOriginal"_s,  u"999.999.999,99"_s,  u"VALORORIGINAL"_s,  Simplificado ? u"Valor"_s : u"Valor Original"_s, Obrigatorio);
    // clang-format on
    SemSinal({DBENValorOriginal});
    // The lookup does not pass through the helper that takes the Obrigatorio mark, so it is made
    // mandatory here.
    DbLCBFornecedor->Corvane()->Obrigatorio = true;
    DbLCBFornecedor->KeyFieldAssociado = u"NOME"_s;
    // the entity is also found by its CNPJ typed in the combo
    DbLCBFornecedor->ListFieldAcesso = u"E.CNPJ"_s;
    // The upper case matters to VerificaDuplicado, which also raises the typed text to upper case
    // before comparing documents.
    DbECNumeroTitulo->SetMaxLength(15);
    DbECNumeroTitulo->SetCharCase(ecUpperCase);
    if (!receber)
        DbECNumeroTitulo->setToolTip(
            u"Informe o Documento ou Tecle F3 para que o sistema crie um número automaticamente."_s);
    HabilitaEdicaoControle(DBEDLancamento, false);
    // Adds a control as a new row and ties the label to it. The tie is used later:
    // AtualizaConfiguracao finds the label through the control to hide both together.
    auto coloca = [this](const QString& legenda, QWidget* w) {
        auto* l = new QLabel(legenda, TSTitulo);
        LayoutTitulo->addRow(l, w);
        if (auto* h = dynamic_cast<ICvControleCorvane*>(w))
            if (h->Corvane()) h->Corvane()->SetLabelAssociado(l);
    };
    coloca(receber ? u"Cliente"_s : Simplificado ? u"Fornecedor / Despesa"_s : u"Fornecedor"_s, DbLCBFornecedor);
    coloca(u"Tipo Documento"_s, DbLCBTipoDocumento);

    DbLCBHistorico = NovoLookup(
        TSTitulo, u"DbLCBHistorico"_s, u"FK_HISTORICOS"_s,
        u"Select H.PK, H.CODIGOHISTORICO, H.DESCRICAO From HISTORICO H Where (H.FK_EMPRESAS = "
        ":FK_EMPRESAS or H.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and "_s +
            (receber ? u"H.UTILIZACONTASRECEBER"_s : u"H.UTILIZACONTASPAGAR"_s) +
            u" = 'S' and (not exists (select 1 from HISTORICOSGRUPOENTIDADES G where G.FK_HISTORICO = "
        "H.PK) or exists (select 1 from HISTORICOSGRUPOENTIDADES G where G.FK_HISTORICO = H.PK "
        "and G.FK_GRUPOENTIDADES = :FK_GRUPOENTIDADES)) and ClausulaLookup"_s,
        // the standard histories are few: the whole list drops down before anything is typed
        u"H"_s, u"CODIGOHISTORICO"_s, u"H.CODIGOHISTORICO;H.DESCRICAO"_s, u"AbreCadHistorico"_s, 0);
    coloca(u"Histórico"_s, DbLCBHistorico);
    // histories free of entity groups, or of the payable group of the chosen supplier
    DbLCBHistorico->OnBeforeAtivaSelect = [this](QObject*) {
        // NovoLookup leaves a list with a group parameter without a company handler, so this one
        // fills company and group itself before each select.
        TParams& q = DbLCBHistorico->Params();
        if (Ambiente) Ambiente->SetParamEmpresa(q, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        // The group stays 0 when no entity is chosen, the dataset is closed or the entity is not
        // found. The list then comes down to the histories that are not tied to a group.
        int grupo = 0;
        QStringList v;
        const int fornecedor = cds()->Active() ? cds()->FieldByName(u"FK_ENTIDADES"_s)->AsInteger() : 0;
        const QString campoGrupo = lado_ == TLadoTitulo::Receber ? u"FK_GRUPOENTIDADESCLIENTE"_s
                                                                   : u"FK_GRUPOENTIDADESFORNECEDOR"_s;
        if (fornecedor != 0 && ExisteRegistro(u"Entidades"_s, u"PK"_s, QString::number(fornecedor), QString(),
                                              campoGrupo, &v, false))
            grupo = v.value(0).toInt();
        if (TParam* p = q.FindParam(u"FK_GRUPOENTIDADES")) p->SetAsInteger(grupo);
    };
    DbECHistorico =
        c.Campo<TCvDbEditChar>(u"DbECHistorico"_s, {}, u"DESCRICAOHISTORICO"_s, u"Descrição"_s, Obrigatorio);
    DbECHistorico->SetMaxLength(120);
    // The collection bank exists on the payables side alone; code shared by both sides can't count
    // on this control having been created.
    if (!receber) {
        DBLCBBancoCobrancaGeral =
            NovoLookup(TSTitulo, u"DBLCBBancoCobrancaGeral"_s, u"FK_BANCOS"_s,
                       u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s, u"B"_s,
                       u"CODIGOBANCO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s, u"AbreCadBancos"_s, 3);
        coloca(u"Banco de Cobrança"_s, DBLCBBancoCobrancaGeral);
    }
    // Unlike the other lookups this one has no SQL: its rows come from a shared client dataset
    // attached in AposAbrir, and Filtro keeps those meant for this side.
    DbLCBTipoPagamento = new TCvDbLookupComboBox(TSTitulo);
    DbLCBTipoPagamento->setObjectName(u"DbLCBTipoPagamento"_s);
    DbLCBTipoPagamento->SetKeyField(u"PK"_s);
    DbLCBTipoPagamento->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBTipoPagamento->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoPagamento->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBTipoPagamento->Filtro = receber ? u"UsaNoContasReceber = 'S'"_s : u"UsaNoContasPagar = 'S'"_s;
    DbLCBTipoPagamento->SetBotaoAdicional(false);
    DbLCBTipoPagamento->SetDataSource(DataSource());
    DbLCBTipoPagamento->SetDataField(u"FK_TIPOPAGAMENTORECEBIMENTO"_s);
    coloca(u"Tipo de Pagamento"_s, DbLCBTipoPagamento);
    DbLCBNotaEmpenho = NovoLookup(
        TSTitulo, u"DbLCBNotaEmpenho"_s, u"FK_NOTAEMPENHO"_s,
        u"Select N.PK, N.CODIGO, N.DATA, N.DESCRICAO, N.VALOR, N.SALDO, N.DATALIMITE From NOTAEMPENHO N "
        "Where N.FK_EMPRESAS = :FK_EMPRESAS and N.FK_ENTIDADES = :FK_ENTIDADES and N.PAGARRECEBER = '"_s +
            PagarReceber() + u"' and ClausulaLookup"_s,
        u"N"_s, u"CODIGO"_s, u"N.CODIGO;N.DATA;N.DESCRICAO;N.VALOR;N.SALDO;N.DATALIMITE"_s,
        u"AbreCadNotaEmpenho"_s);
    // the notes of the chosen supplier
    DbLCBNotaEmpenho->OnBeforeAtivaSelect = [this](QObject*) {
        // This handler replaces the one AjustaParametrosEmpresa has just installed, so it has to
        // supply the company as well as the entity. Without a chosen entity the key is 0.
        if (TParam* p = DbLCBNotaEmpenho->Params().FindParam(u"FK_EMPRESAS"))
            p->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        if (TParam* p = DbLCBNotaEmpenho->Params().FindParam(u"FK_ENTIDADES"))
            p->SetAsInteger(cds()->Active() ? cds()->FieldByName(u"FK_ENTIDADES"_s)->AsInteger() : 0);
    };
    // Checks the balance of the commitment note against the original value. An empty note, or one
    // that is not found, leaves lValido as it came; the handler can turn it to false but never
    // back to true.
    DbLCBNotaEmpenho->SetOnValida([this](QObject*, bool& lValido) {
        TField* f = cds()->FindField(u"FK_NOTAEMPENHO"_s);
        if (!f || f->IsNull() || f->AsInteger() == 0) return;
        QStringList v;
        if (!ExisteRegistro(u"NotaEmpenho"_s, u"PK"_s, QString::number(f->AsInteger()), QString(), u"SALDO"_s,
                            &v, false))
            return;
        // A balance that can't be read as an amount counts as zero. The note and value compared
        // are those recorded by EntraEdicao, so correcting a título on its own note does not count
        // its former value against it.
        const QString erro = VerificaSaldoNotaEmpenho(Currency::FromString(v.value(0)).value_or(Currency()),
                                                      f->AsInteger() == notaEmpenhoEntrada_,
                                                      valorOriginalEntrada_, Campo(u"VALORORIGINAL"));
        if (!erro.isEmpty()) {
            Mensagem(erro, 1);
            lValido = false;
        }
    });
    coloca(u"Nota Empenho"_s, DbLCBNotaEmpenho);

    TSObservacao = new QWidget(PCTitulo);
    TSObservacao->setObjectName(u"TSObservacao"_s);
    PCTitulo->addTab(TSObservacao, u"Observação"_s);
    auto* vo = new QVBoxLayout(TSObservacao);
    MMObservacao = new TCvDbMemo(TSObservacao);
    MMObservacao->setObjectName(u"MMObservacao"_s);
    MMObservacao->SetDataSource(DataSource());
    MMObservacao->SetDataField(u"OBSERVACAO"_s);
    vo->addWidget(MMObservacao);

    THospedeApropriacoes h;
    if (receber) h.DebitoCredito = u"C"_s;
    h.FocoInclueNasClasses = true;
    h.ReaplicaHistoricoSoSeMudou = true;
    // The panel receives functions rather than values, so it reads the total, date and history at
    // the moment it needs them. RecalculaTotal depends on this: it writes VALORTOTAL and then asks
    // the panel to redistribute.
    h.ValorTotal = [this] { return Campo(u"VALORTOTAL"); };
    h.Data = [this] { return DataCampo(*cds(), u"DATAEMISSAO"); };
    h.Historico = [this] {
        TField* f = cds()->FindField(u"DESCRICAOHISTORICO"_s);
        return f ? f->AsString() : QString();
    };
    Apropriacoes = std::make_unique<TPainelApropriacoes>(PCTitulo, ToolBar, cds(), DataSource(), h);

    // validations of the document, supplier and document type
    DbECNumeroTitulo->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = VerificaDuplicado() && lValido; });
    DbLCBFornecedor->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = VerificaDuplicado() && lValido; });
    DbLCBTipoDocumento->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = VerificaDuplicado() && lValido; });
    DBENValorOriginal->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = ValidaValorTitulo(DBENValorOriginal) && lValido; });
    // The filter sees these edits before they handle their own events; the work done on entering
    // and leaving a field hangs on it, so an edit left out here would not carry its changes to the
    // instalments.
    for (QWidget* w : std::initializer_list<QWidget*>{DbECNumeroTitulo, DBENValorOriginal, DbEDDataEmissao,
                                                      DBEDLancamento, DbECHistorico})
        w->installEventFilter(this);
    // For a combo the focus goes to an inner window, so the filter has to sit on that window and
    // not on the combo itself.
    if (QWidget* e = DbLCBHistorico->JanelaTabStop()) e->installEventFilter(this);
    if (QWidget* e = DbLCBFornecedor->JanelaTabStop()) e->installEventFilter(this);

    Grid->SetColunas(std::vector<TColunaDbGrid>{
        {u"DOCUMENTO"_s, u"Documento"_s},
        {u"TIPODOCUMENTO"_s, u"Tipo Documento"_s},
        {u"DATAEMISSAO"_s, u"Emissão"_s},
        {u"VALORTOTAL"_s, u"Valor"_s},
        {u"QUANTIDADEPARCELAS"_s, u"Parc"_s},
        receber ? TColunaDbGrid{u"NOMECLIENTE"_s, u"Cliente"_s} : TColunaDbGrid{u"NOMEFORNECEDOR"_s, u"Fornecedor"_s},
        {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    ToolBar->SetCampoChave(DbECNumeroTitulo);
    // The payables query has one more parameter, the simplified-entry switch, which BeforeOpen
    // fills.
    Parametros = receber ? QStringList{u"PK"_s, u"FK_EMPRESAS"_s}
                         : QStringList{u"PK"_s, u"FK_EMPRESAS"_s, u"sLctoSimplificado"_s};
    if (receber)
        ToolBar->CamposPesquisa =
            u"Documento|Documento;TipoDocumento|Tipo Documento;DataEmissao|Data de Emissão;"
            "DataLancamento|Data de Lançamento;NomeCliente|Cliente;ValorTotal|Valor Total;"
            "DescricaoHistorico|Descrição do Histórico;Observacao|Observação;"_s;
    else
    ToolBar->CamposPesquisa =
        (Simplificado ? u"Documento|Documento;TipoDocumento|Tipo Documento;DataEmissao|Data de Emissão;"
                        "DataLancamento|Data de Lançaamento;"_s
                      : u"Documento|Documento;TipoDocumento|Tipo Documento;DataEmissao|Data de Emissão;"
                        "DataLancamento|Data de Lançamento;"_s) +
        u"NomeFornecedor|Fornecedor;ValorTotal|Valor Total;DescricaoHistorico|Descrição do Histórico;"
        "Observacao|Observação;"_s;
    ToolBar->TipoPesquisa = tpParte;
    ToolBar->InclusaoEmLote = true;
    ToolBar->OtimizaSelect = true;
    ToolBar->Generator = u"G_TITULOPAGARRECEBER"_s;
    ImprimePorAbertura(ToolBar, this, u"AbreSelRelTitulosPagarReceber"_s);
    // The side letter travels as an argument, so one report opening serves payables and
    // receivables.
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) {
        ExecutaAbertura(u"AbreSelRelTitulosPagarReceber"_s, this, {PagarReceber()});
    };

    // Completes the query's parameters at each open. The name PK may occur more than once in the
    // parameter list, so the value of the first is copied to all of them: with 15 in the first and
    // nothing in a second, both become 15. A missing or null key becomes 0.
    cds()->BeforeOpen = [this](TClientDataSet& ds) {
        TParams& q = ds.Params();
        const TParam* primeiro = q.FindParam(u"PK");
        const QVariant pk = primeiro ? primeiro->Value() : QVariant(0);
        for (int i = 0; i < q.Count(); ++i) {
            if (q[i].Name().compare(u"PK"_s, Qt::CaseInsensitive) == 0) q[i].SetValue(pk.isNull() ? 0 : pk);
            if (q[i].Name().compare(u"sLctoSimplificado"_s, Qt::CaseInsensitive) == 0)
                q[i].SetAsString(simplificado_ ? u"S"_s : u"N"_s);
            if (q[i].Name().compare(u"FK_EMPRESAS"_s, Qt::CaseInsensitive) == 0)
                q[i].SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        }
    };
    // Gives a new título its company, side and issue date, so the field values the other methods
    // rely on are there from the start. The simplified entry also fixes the count at one
    // instalment.
    cds()->AfterInsert = [this](TClientDataSet& ds) {
        if (Ambiente) ds.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(Ambiente->PkEmpresa);
        ds.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(Date());
        ds.FieldByName(u"PAGARRECEBER"_s)->SetAsString(PagarReceber());
        // This field is looked up with FindField because the dataset of a side may lack it; the
        // others are required and raise an error if absent.
        if (TField* f = ds.FindField(u"LCTOSIMPLIFICADO"_s)) f->SetAsString(simplificado_ ? u"S"_s : u"N"_s);
        ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->SetAsInteger(simplificado_ ? 1 : 6);
        ds.FieldByName(u"VALORDESCONTO"_s)->SetAsCurrency(Currency());
        ds.FieldByName(u"VALORCREDITO"_s)->SetAsCurrency(Currency());
        if (simplificado_) ds.FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(1);
    };
    // New instalment rows start unapproved, so later changes to them pass BeforePost without
    // effect until an approval has been stored.
    parcelas_->AfterInsert = [](TClientDataSet& ds) {
        ds.FieldByName(u"APROVADO"_s)->SetAsString(u"N"_s);
        if (TField* f = ds.FindField(u"CODIGODEBARRAS"_s)) f->SetAsString(u"N"_s);
    };
    // An approval is given to an amount, a due date and an account: an approved instalment that
    // changes any of them is shown as the database keeps it, no longer approved.
    parcelas_->BeforePost = [](TClientDataSet& ds) {
        // The rule applies to a row that is approved now and was approved in the stored version.
        // Once the mark has been withdrawn the first test fails, and further posts leave the row
        // alone.
        TField* aprovado = ds.FindField(u"APROVADO"_s);
        if (!aprovado || aprovado->AsString() != u"S"_s || aprovado->OldValue().toString() != u"S"_s) return;
        // One difference is enough, so the loop stops at the first. Moving just the due date of an
        // approved instalment withdraws the approval even if its amount is the same; a watched
        // field the dataset lacks is skipped.
        for (const char16_t* c : {u"VALORPARCELA", u"VALORTOTAL", u"DATAVENCIMENTO", u"FK_CONTACORRENTE"})
            if (const TField* f = ds.FindField(QString::fromUtf16(c)); f && f->Value() != f->OldValue()) {
                aprovado->SetAsString(u"N"_s);
                return;
            }
    };

    // The check runs on the click, ahead of the saving itself, and InterrompeProcesso stops the
    // rest of the button's work. The hook below comes later, when the data has been sent but not
    // committed.
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        if (!VerificaGravacao()) b->InterrompeProcesso();
    };
    // The cast depends on the toolbar's save button really being a TBtnGrava, the class that has
    // the BeforeCommit hook.
    static_cast<TBtnGrava*>(ToolBar->BotaoGrava)->BeforeCommit = [this](TCustomButton* b) {
        if (!AntesDoCommit()) b->InterrompeProcesso();
    };
    // while the título is edited, Tab does not stop on the instalments' browse buttons
    const auto navegacaoParcelas = [this](bool NaOrdem) {
        if (!TBDParcelas) return; // the simplified entry keeps no instalment toolbar
        for (QWidget* b : std::initializer_list<QWidget*>{TBDParcelas->BotaoPrimeiro, TBDParcelas->BotaoAnterior,
                                                          TBDParcelas->BotaoPosterior, TBDParcelas->BotaoUltimo})
            if (b) b->setFocusPolicy(NaOrdem ? Qt::StrongFocus : Qt::NoFocus);
    };
    // The handler already on the toolbar is captured before being replaced and is called first, so
    // its work is kept. EntraEdicao comes last and records the values as they stand after the
    // toolbar has entered edit mode.
    ToolBar->OnAfterModoEdicao = [this, navegacaoParcelas, anterior = ToolBar->OnAfterModoEdicao](QObject* s) {
        if (anterior) anterior(s);
        navegacaoParcelas(false);
        EntraEdicao();
    };
    ToolBar->OnAfterModoConsulta = [this, navegacaoParcelas, anterior = ToolBar->OnAfterModoConsulta](QObject* s) {
        if (anterior) anterior(s);
        navegacaoParcelas(true);
        VoltaConsulta();
    };
    resize(900, 720);
}

// The same letter is stored in PAGARRECEBER, built into the note query and the duplicate check,
// and passed to the report, so these must keep agreeing.
QString TCadTituloPagarBase::PagarReceber() const {
    return lado_ == TLadoTitulo::Receber ? u"R"_s : u"P"_s;
}

// An existing título changed: the settlements' apportionments are realigned in its transaction.
bool TCadTituloPagarBase::AntesDoCommit() {
    // State 2 is the change of an existing título. In other states there is nothing to realign and
    // the commit goes on.
    if (ToolBar->Estado != 2) return true;
    try {
        // Opening the dataset is what makes the server do the work, and it is closed at once
        // because the rows don't matter. It must use the master's own connection: on another one
        // it would run outside the transaction being committed.
        acerta_->Close();
        acerta_->SetRemoteServer(cds()->RemoteServer());
        acerta_->Params().Clear();
        acerta_->Params().CreateParam(ftInteger, u"iPkTitulo"_s).SetAsInteger(cds()->PegaPk());
        acerta_->Open();
        acerta_->Close();
    } catch (const std::exception& e) {
        // The error is shown here and turned into false, which makes the caller interrupt the save
        // before the commit.
        MostraErroTitulo(e);
        return false;
    }
    return true;
}

// The links are cut in the body because the master dataset belongs to the base class and is still
// alive at this point. The data sources are silenced first, so that detaching the instalments and
// freeing the panel do not notify controls that are going away.
TCadTituloPagarBase::~TCadTituloPagarBase() {
    SilenciaFontes();
    parcelas_->SetDataSetField(nullptr);
    Apropriacoes.reset();
}

// Creates a lookup bound to the header and then corrects its company parameters. Minimo is how
// many characters must be typed before the list is selected; 0 lets it drop down empty-handed.
TCvDbLookupComboBox* TCadTituloPagarBase::NovoLookup(QWidget* Pai, const QString& Nome, const QString& Campo,
                                                     const QString& Sql, const QString& Alias,
                                                     const QString& Exibido, const QString& Lista,
                                                     const QString& Abertura, int Minimo) {
    auto* l = NovoLookupRateio(Pai, DataSource(), Campo,
                               {.Nome = Nome,
                                .Sql = Sql,
                                .Alias = Alias,
                                .CampoExibido = Exibido,
                                .ListField = Lista,
                                .Abertura = Abertura,
                                .Consulta = {},
                                .MinimoParaSelect = Minimo,
                                .Picture = {}});
    AjustaParametrosEmpresa(l);
    return l;
}

// Builds the instalment group, with its toolbar, editing fields and grid, on the título page. The
// constructor does not call it, so its controls exist only in forms that ask for it; the tab-order
// handler tests TBDParcelas for that reason.
void TCadTituloPagarBase::CriaGrupoParcelas() {
    GBParcelas = new TCvGroupBoxDetalhe(TSTitulo);
    GBParcelas->setObjectName(u"GBParcelas"_s);
    GBParcelas->setTitle(u"Parcelas"_s);
    // The cast relies on the constructor having given the page a QVBoxLayout. The stretch of 1
    // lets the instalments take the height left over.
    static_cast<QVBoxLayout*>(TSTitulo->layout())->addWidget(GBParcelas, 1);
    auto* gv = new QVBoxLayout(GBParcelas);
    BarraParcelas = new QHBoxLayout;
    TBDParcelas = new TCvToolBarDetalhe(GBParcelas);
    TBDParcelas->setObjectName(u"TBDParcelas"_s);
    CriaBotoesToolBarDetalhe(TBDParcelas);
    // instalments come from the condition or the count: they are changed here, never added or removed
    TBDParcelas->BotaoInclue->hide();
    TBDParcelas->BotaoExclue->hide();
    BarraParcelas->addWidget(TBDParcelas);
    BtnHistoricoTitulo = new QPushButton(u"Histórico"_s, GBParcelas);
    BtnHistoricoTitulo->setObjectName(u"BtnHistoricoTitulo"_s);
    BtnBaixa = new QPushButton(u"Baixa parcela"_s, GBParcelas);
    BtnBaixa->setObjectName(u"BtnBaixa"_s);
    BtnParcelamento = new QPushButton(u"&Parcelamento"_s, GBParcelas);
    BtnParcelamento->setObjectName(u"BtnParcelamento"_s);
    for (QPushButton* b : {BtnHistoricoTitulo, BtnBaixa, BtnParcelamento})
        BarraParcelas->addWidget(b);
    gv->addLayout(BarraParcelas);
    auto* colunas = new QHBoxLayout;
    ParcelaEsquerda = new QFormLayout;
    ParcelaDireita = new QFormLayout;
    colunas->addLayout(ParcelaEsquerda);
    colunas->addLayout(ParcelaDireita);
    gv->addLayout(colunas);
    // Two helpers share the instalments' data source and differ in the layout: e fills the left
    // column and d the right one.
    TCamposCadastro e(GBParcelas, ParcelaEsquerda, FonteParcelas());
    TCamposCadastro d(GBParcelas, ParcelaDireita, FonteParcelas());
    // clang-format off
    DbECNumeroParcela     = e.Campo<TCvDbEditNum>(  u"DbECNumeroParcela"_s,     u"999"_s,            u"NUMERODAPARCELA"_s,   u"Nº Parcela"_s);
    DbECDocumentoParcela  = e.Campo<TCvDbEditChar>( u"DbECDocumentoParcela"_s,  {},                  u"DOCUMENTOPARCELA"_s,  u"Documento"_s,        Obrigatorio);
    DbEDDataVencimento    = e.Campo<TCvDbEditDate>( u"DbEDDataVencimento"_s,    {},                  u"DATAVENCIMENTO"_s,    u"Vencimento"_s,       Obrigatorio);
    DbEDDataPrevisao      = e.Campo<TCvDbEditDate>( u"DbEDDataPrevisao"_s,      {},                  u"DATAPREVISAO"_s,      u"Previsão"_s,         Obrigatorio);
    DbEDDataPrazoDesconto = e.Campo<TCvDbEditDate>( u"DbEDDataPrazoDesconto"_s, {},                  u"DATAPRAZODESCONTO"_s, u"Prazo Desconto"_s);
    DbEDDataPrazoMulta    = e.Campo<TCvDbEditDate>( u"DbEDDataPrazoMulta"_s,    {},                  u"DATAPRAZOMULTA"_s,    u"Prazo Multa"_s);
    DbENValorParcela      = d.Campo<TCvDbEditNum>(  u"DbENValorParcela"_s,      u"999.999.999,99"_s, u"VALORPARCELA"_s,      u"Valor Parcela"_s,    Obrigatorio);
    DbENValorAbatimento   = d.Campo<TCvDbEditNum>(  u"DbENValorAbatimento"_s,   u"999.999.999,99"_s, u"VALORABATIMENTO"_s,   u"Abatimento"_s);
    DbENValorTotalParcela = d.Campo<TCvDbEditNum>(  u"DbENValorTotalParcela"_s, u"999.999.999,99"_s, u"VALORTOTAL"_s,        u"Valor Total"_s);
    DBCBAprovado          = d.Campo<TCvDbCheckBox>( u"DBCBAprovado"_s,          {},                  u"APROVADO"_s,          u"Aprovado"_s);
    // clang-format on
    SemSinal({DbENValorParcela, DbENValorAbatimento});
    DBCBAprovado->ValueChecked = u"S"_s;
    DBCBAprovado->ValueUnchecked = u"N"_s;
    // The number comes with the generated instalment and the total is worked out by
    // SaiValorParcela, so neither is typed.
    HabilitaEdicaoControle(DbECNumeroParcela, false);
    HabilitaEdicaoControle(DbENValorTotalParcela, false);
    // the approval is the approval form's to set
    HabilitaEdicaoControle(DBCBAprovado, false);
    DbECDocumentoParcela->SetMaxLength(20);
    auto coloca = [this](QFormLayout* layout, const QString& legenda, QWidget* w) {
        auto* l = new QLabel(legenda, GBParcelas);
        layout->addRow(l, w);
        if (auto* h = dynamic_cast<ICvControleCorvane*>(w))
            if (h->Corvane()) h->Corvane()->SetLabelAssociado(l);
    };
    DbLCBContaCorrente = NovoLookupRateio(
        GBParcelas, FonteParcelas(), u"FK_CONTACORRENTE"_s,
        {.Nome = u"DbLCBContaCorrente"_s,
         .Sql = u"Select C.PK, C.CONTACORRENTE, C.DIGITOVERIFICADOR From CONTACORRENTE C Where C.FK_EMPRESAS = "
                ":FK_EMPRESAS and C.ATIVO = 'S' and ClausulaLookup"_s,
         .Alias = u"C"_s,
         .CampoExibido = u"CONTACORRENTE"_s,
         .ListField = u"C.CONTACORRENTE;C.DIGITOVERIFICADOR"_s,
         .Abertura = u"AbreCadContaCorrente"_s,
         .Consulta = {},
         .MinimoParaSelect = 0,
         .Picture = {}});
    DbLCBContaCorrente->KeyFieldAssociado = u"CONTACORRENTE"_s;
    AjustaParametrosEmpresa(DbLCBContaCorrente);
    // Account and collection type are explicitly optional, so an instalment can be saved without
    // them.
    DbLCBContaCorrente->Corvane()->Obrigatorio = false;
    coloca(ParcelaDireita, u"Conta Corrente"_s, DbLCBContaCorrente);
    DBLCBTipoCobranca = NovoLookupRateio(
        GBParcelas, FonteParcelas(), u"FK_TIPOCOBRANCA"_s,
        {.Nome = u"DBLCBTipoCobranca"_s,
         .Sql = u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCOBRANCA T Where ClausulaLookup"_s,
         .Alias = u"T"_s,
         .CampoExibido = u"CODIGO"_s,
         .ListField = u"T.CODIGO;T.DESCRICAO"_s,
         .Abertura = u"AbreCadTipoCobranca"_s,
         .Consulta = {},
         .MinimoParaSelect = 0,
         .Picture = {}});
    DBLCBTipoCobranca->Corvane()->Obrigatorio = false;
    AjustaParametrosEmpresa(DBLCBTipoCobranca);
    coloca(ParcelaDireita, u"Tipo Cobrança"_s, DBLCBTipoCobranca);
    DBGParcelas = new TCvDbGrid(GBParcelas);
    DBGParcelas->setObjectName(u"DBGParcelas"_s);
    DBGParcelas->SetDataSource(FonteParcelas());
    DBGParcelas->SetColunas(std::vector<TColunaDbGrid>{{u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                       {u"NUMERODAPARCELA"_s, u"Nº Parcela"_s},
                                                       {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                       {u"DATAPREVISAO"_s, u"Previsão"_s},
                                                       {u"VALORPARCELA"_s, u"Valor Parcela"_s},
                                                       {u"STATUSATUAL"_s, u"Status"_s}});
    DBGParcelas->setMinimumHeight(120);
    gv->addWidget(DBGParcelas, 1);

    // The toolbar joins each row to the título by PK and FK_TITULOPAGARRECEBER and follows the
    // state of the main toolbar, so the instalments are changed within the título's own edit.
    TBDParcelas->DataSet = parcelas_.get();
    TBDParcelas->Grid = DBGParcelas;
    TBDParcelas->FieldMaster = u"PK"_s;
    TBDParcelas->FieldLink = u"FK_TITULOPAGARRECEBER"_s;
    TBDParcelas->Generator = u"G_PARCPAGARRECEBER"_s;
    TBDParcelas->SetToolBarMaster(ToolBar);
    TBDParcelas->AceitaRepetidos = true;
    TBDParcelas->SetCampoChave(DbECNumeroParcela, u"NUMERODAPARCELA"_s);
    TBDParcelas->CamposValidacao = u"DOCUMENTOPARCELA"_s;
    // The permission is asked when there is a row to change; with the dataset closed or empty the
    // click is left to the toolbar.
    TBDParcelas->BotaoAltera->OnClick = [this](TCvCustomButtonDetalhe* b) {
        if (parcelas_->Active() && !parcelas_->IsEmpty() && !PodeAlterarParcela()) b->InterrompeProcesso();
    };
    // Records the amounts of the row as editing starts. SaiValorParcela compares against them, so
    // they must be taken before the user can change anything.
    TBDParcelas->OnAfterModoEdicao = [this](QObject*) {
        valorParcelaEntrada_ = parcelas_->FieldByName(u"VALORPARCELA"_s)->AsCurrency();
        abatimentoEntrada_ = parcelas_->FieldByName(u"VALORABATIMENTO"_s)->AsCurrency();
        HabilitaBotoesParcela();
    };
    TBDParcelas->OnAfterModoConsulta = [this](QObject*) { HabilitaBotoesParcela(); };
    // a saved instalment changes the título's amounts
    TBDParcelas->BotaoGrava->OnClick = [this](TCvCustomButtonDetalhe*) { SaiValorParcela(); };
    // After the row is saved the header follows the instalments, hence the false argument. The
    // remaining steps of the button are then interrupted.
    TBDParcelas->BotaoGrava->OnAfterClick = [this](TCvCustomButtonDetalhe* b) {
        RecalculaTotal(false);
        b->InterrompeProcesso();
    };
    // The pointer dt is captured by value because the loop variable is gone by the time the
    // handler runs.
    for (TCvDbEditDate* dt : {DbEDDataVencimento, DbEDDataPrevisao, DbEDDataPrazoDesconto, DbEDDataPrazoMulta})
        dt->SetOnValida([this, dt](QObject*, bool& lValido) { lValido = ValidaDataParcela(dt) && lValido; });
    // a rebate as large as the instalment would leave it worth nothing or less
    DbENValorAbatimento->SetOnValida([this](QObject*, bool& lValido) {
        // Compares what the two edits show. For an instalment of 100.00 a rebate of 99.99 passes
        // and 100.00 is refused; a zero rebate passes even while the instalment itself is still
        // zero.
        if (!EmEdicao(parcelas_.get())) return;
        if (DbENValorAbatimento->AsCurrency() >= DbENValorParcela->AsCurrency() &&
            !DbENValorAbatimento->AsCurrency().IsZero()) {
            Mensagem(u"Valor do abatimento deve ser menor que o valor da parcela"_s, 1);
            lValido = false;
        }
    });
}

// Adjusts who fills the company parameters of a lookup, judging by its SQL. A list that names the
// group parameter keeps the handler it has; the others get one that sets FK_EMPRESAS, or does
// nothing when the SQL has no company at all.
void AjustaParametrosEmpresa(TCvDbLookupComboBox* Lookup) {
    // lists of the whole system (banks, document types) or of the company alone (accounts) name
    // only the parameters they have
    const QString sql = Lookup->GetSQL();
    if (sql.contains(u":FK_GRUPOEMPRESAS"_s, Qt::CaseInsensitive)) return;
    const bool empresa = sql.contains(u":FK_EMPRESAS"_s, Qt::CaseInsensitive);
    // The handler is stored in the lookup it points to, so the captured pointer can't outlive its
    // object. Callers that need more parameters assign their own handler afterwards.
    Lookup->OnBeforeAtivaSelect = [Lookup, empresa](QObject*) {
        if (!empresa || !Ambiente) return;
        if (TParam* p = Lookup->Params().FindParam(u"FK_EMPRESAS")) p->SetAsInteger(Ambiente->PkEmpresa);
    };
}

// Runs the steps that need the open master: the details are linked by the field name of the side,
// the payment types are loaded, and the configuration is applied last, when the panel it adjusts
// is ready.
void TCadTituloPagarBase::AposAbrir() {
    LigaDetalhe(*parcelas_, *cds(),
                lado_ == TLadoTitulo::Receber ? u"QParcTitulosReceber"_s : u"QParcTitulosPagar"_s);
    Apropriacoes->LigaDetalhes();
    if (DMLumetra) {
        DMLumetra->cdsTipoPagamentoRecebimento->Abre();
        DbLCBTipoPagamento->SetCDSExplicito(DMLumetra->cdsTipoPagamentoRecebimento);
    }
    AtualizaConfiguracao();
}

// Applies the company's switches to controls that already exist, so it may be called again when
// the configuration changes.
void TCadTituloPagarBase::AtualizaConfiguracao() {
    if (DMLumetra) {
        try {
            AtualizaConfigFinan();
        } catch (const std::exception&) {
            // a company without its configuration row works with every switch off
        }
    }
    Apropriacoes->MostraAbas();
    // With accounting integration on, the título can't do without a standard history; otherwise
    // the lookup is optional.
    DbLCBHistorico->Corvane()->Obrigatorio = ConfigFinanSim(u"IntegraComContabilidade"_s);
    DbLCBNotaEmpenho->setVisible(ConfigFinanSim(u"UsaNotaEmpenho"_s));
    // isVisible() would be false while the form itself has not been shown, so the label asks
    // whether its control would be visible within the form.
    if (QLabel* l = DbLCBNotaEmpenho->Corvane()->LabelAssociado())
        l->setVisible(DbLCBNotaEmpenho->isVisibleTo(this));
    const QString picture = ConfigFinanTexto(u"MascaraClassFinanceira"_s);
    // An empty mask in the configuration leaves the picture the class control already has.
    if (!picture.isEmpty()) Apropriacoes->Classes.Item->SetPicture(picture);
}

bool TCadTituloPagarBase::Editando() const {
    return EmEdicao(cds());
}

// Reads an amount of the header without failing: a closed dataset, an unknown field and a null all
// give zero, so the sums need no tests of their own. A misspelled name is therefore read as zero
// too, with no error.
Currency TCadTituloPagarBase::Campo(const char16_t* Nome) const {
    TField* f = cds()->Active() ? cds()->FindField(QString::fromUtf16(Nome)) : nullptr;
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// Records the values that later comparisons start from. The array keeps original value, discount
// and credit at 0, 1 and 2, the indexes ValidaValorTitulo and SaiDescontoCredito use.
// valorOriginalEntrada_ repeats the first on purpose: the array moves on at each exit, while the
// note check needs the value from the start of the edit.
void TCadTituloPagarBase::EntraEdicao() {
    valorOriginalEntrada_ = Campo(u"VALORORIGINAL");
    notaEmpenhoEntrada_ = cds()->FieldByName(u"FK_NOTAEMPENHO"_s)->AsInteger();
    dataEntrada_ = cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime();
    documentoEntrada_ = cds()->FieldByName(u"DOCUMENTO"_s)->AsString();
    historicoEntrada_ = cds()->FieldByName(u"FK_HISTORICOS"_s)->AsInteger();
    textoHistoricoEntrada_ = cds()->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString();
    valoresEntrada_[0] = Campo(u"VALORORIGINAL");
    valoresEntrada_[1] = Campo(u"VALORDESCONTO");
    valoresEntrada_[2] = Campo(u"VALORCREDITO");
    // The document type can be edited only where the configuration uses it; VerificaDuplicado
    // accepts a título without one.
    const bool tipoDocumento = ConfigFinanSim(u"UsaTipoDocumento"_s);
    HabilitaEdicaoControle(DbLCBTipoDocumento, tipoDocumento);
}

void TCadTituloPagarBase::VoltaConsulta() {}

// Refuses a value that leaves the título worth nothing. With an original of 100, a discount of 60
// and a credit of 39.99 pass, but a credit of 40 is refused because the rest is zero. Rebates of
// the instalments don't enter into it.
bool TCadTituloPagarBase::ValidaValorTitulo(TCvDbEditNum* Edit) {
    if (!Editando()) return true;
    // the field is written first, so that the rule reads the typed value
    if (Edit->Field()) Edit->Field()->SetAsCurrency(Edit->AsCurrency());
    if (Campo(u"VALORORIGINAL") - Campo(u"VALORDESCONTO") - Campo(u"VALORCREDITO") > Currency()) return true;
    Mensagem(u"Valor Total do Título deve ser maior que zero."_s, 1);
    // the edit gets back the value it had when it was entered
    if (TField* f = Edit->Field()) {
        const QString nome = f->FieldName().toUpper();
        // The field name picks the recorded value: 1 for the discount, 2 for the credit, and 0 for
        // the original value or another field. Since the typed value is already in the field,
        // leaving it there would keep the refused amount in the record.
        f->SetAsCurrency(valoresEntrada_[nome == u"VALORDESCONTO"_s ? 1 : nome == u"VALORCREDITO"_s ? 2 : 0]);
    }
    return false;
}

// Fills the document from a generator and moves the focus to the entity. That exit from the number
// edit also matters: the event filter then calls RenomeiaDocumento, which carries the new number
// to existing instalments.
void TCadTituloPagarBase::NumeroAutomatico() {
    if (!Editando()) return;
    cds()->FieldByName(u"DOCUMENTO"_s)->SetAsString(NumeroAutomaticoTituloPagar(LeGenerator));
    DbLCBFornecedor->SetFocus();
}

// Looks for another título of the company and side with the same document and type. On payables
// the supplier is part of the key, so suppliers 7 and 8 may both have NF10; on receivables the
// customer is left out and a second NF10 of that type is refused.
bool TCadTituloPagarBase::VerificaDuplicado() {
    if (!cds()->Active()) return true;
    const int fornecedor = cds()->FieldByName(u"FK_ENTIDADES"_s)->AsInteger();
    // a document typed in the control may not have reached its field yet
    QString documento = cds()->FieldByName(u"DOCUMENTO"_s)->AsString().trimmed();
    // While the edit has the focus its text wins over the field, trimmed and in upper case as the
    // field would hold it.
    if (DbECNumeroTitulo->hasFocus() && !DbECNumeroTitulo->text().trimmed().isEmpty())
        documento = DbECNumeroTitulo->text().trimmed().toUpper();
    const bool receber = lado_ == TLadoTitulo::Receber;
    // The check has to wait for its key: an empty document, or a payable without a supplier,
    // passes for now and is checked again when the missing part is validated.
    if ((fornecedor == 0 && !receber) || documento.isEmpty()) return true;
    // A título without a type is compared with others without one, which needs "is null" because
    // equality does not match nulls in SQL. The record's own key is excluded, so an edited título
    // does not find itself.
    const int tipo = cds()->FieldByName(u"FK_TIPODOCUMENTO"_s)->AsInteger();
    // every part of the condition is a key of this program; the document travels bound
    const QString condicao =
        u"PK <> %1 and FK_Empresas = %2 and "_s.arg(cds()->PegaPk()).arg(Ambiente ? Ambiente->PkEmpresa : 0) +
        (receber ? QString() : u"FK_Entidades =%1 and "_s.arg(fornecedor)) +
        u"PagarReceber = '%1' and "_s.arg(PagarReceber()) +
        (tipo != 0 ? u"Fk_TipoDocumento=%1"_s.arg(tipo) : u"Fk_TipoDocumento is null"_s);
    // a document without digits is looked up as well
    if (ExisteRegistro(u"TituloPagarReceber"_s, u"Documento"_s, documento, condicao, QString(), nullptr,
                       true)) {
        Mensagem(u"Título já lançado."_s, 1);
        return false;
    }
    return true;
}

// Recomputes the header total in one of two directions. With false the instalments lead: values of
// 300 and 300, a discount of 10 and rebates of 20 give an original value of 610 and a total of
// 580. With true the header leads and the instalments are rescaled to it.
void TCadTituloPagarBase::RecalculaTotal(bool Reescala) {
    if (!Editando()) return;
    TClientDataSet& t = *cds();
    TClientDataSet& p = *parcelas_;
    const Currency abatimentos = p.Active() ? SomaParcelas(p, u"VALORABATIMENTO"_s) : Currency();
    const Currency desconto = Campo(u"VALORDESCONTO"), credito = Campo(u"VALORCREDITO");
    // the instalments carry discount and credit out of their values: the header keeps both on top
    if (!Reescala && p.Active() && !p.IsEmpty())
        t.FieldByName(u"VALORORIGINAL"_s)
            ->SetAsCurrency(SomaParcelas(p, u"VALORPARCELA"_s) + desconto + credito);
    // The former total must be read before the next assignment overwrites it, since rescaling
    // needs both.
    const Currency anterior = Campo(u"VALORTOTAL");
    const Currency total = Arredonda2(Campo(u"VALORORIGINAL") - desconto - credito - abatimentos);
    t.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(total);
    // The panel reads VALORTOTAL from the header, so it can redistribute only after the new total
    // has been written.
    Apropriacoes->Redistribui();
    if (Reescala && p.Active() && !p.IsEmpty()) {
        // VALORPARCELA is the value before the rebate, so the rebates are added to both totals:
        // with rebates of 20, totals going from 580 to 880 rescale the values from 600 to 900. The
        // open amount of each row then follows its new total.
        std::vector<TParcela> linhas = LeParcelasDataSet(p);
        ReescalaParcelas(linhas, anterior + abatimentos, total + abatimentos);
        for (TParcela& l : linhas)
            l.ValorEmAbertoParcela = l.ValorTotal;
        GravaParcelasDataSet(p, linhas);
    }
}

// The number of instalments comes from the header and not from the size of Linhas, so
// QUANTIDADEPARCELAS must be current when this is called.
void TCadTituloPagarBase::ReescalaParcelas(std::vector<TParcela>& Linhas, Currency Anterior, Currency Novo) {
    RedistribuiValorParcelas(Linhas, cds()->FieldByName(u"QUANTIDADEPARCELAS"_s)->AsInteger(), u"N", Anterior,
                             Novo, Currency(), u"N", Currency());
}

// Moves the due dates by as many days as the issue date moved, with the company's calendar at
// hand, and passes the new date to the apportionments. From the 10th to the 15th the shift is 5
// days. If either date is empty there is no distance to apply and nothing moves.
void TCadTituloPagarBase::DeslocaDataEmissao(TDateTime DataAnterior) {
    if (!Editando()) return;
    const TDateTime nova = cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime();
    if (nova == DataAnterior || DataAnterior == DataVazia || nova == DataVazia) return;
    std::vector<TParcela> linhas = LeParcelasDataSet(*parcelas_);
    // A date is a number of days with a fraction, so the difference is rounded; plain truncation
    // could lose a day to a time part or an inexact result.
    DeslocaVencimentos(linhas, int(std::lround(nova - DataAnterior)), CalendarioEmpresa());
    GravaParcelasDataSet(*parcelas_, linhas);
    Apropriacoes->AtualizaData(nova);
}

// Carries a new document number to the instalments that were named after the former one. The
// trimmed text is written back only if it differs, so a mere visit to the edit does not count as a
// change.
void TCadTituloPagarBase::RenomeiaDocumento(const QString& Anterior) {
    if (!Editando()) return;
    TField* f = cds()->FieldByName(u"DOCUMENTO"_s);
    const QString novo = f->AsString().trimmed();
    if (f->AsString() != novo) f->SetAsString(novo);
    if (novo == Anterior.trimmed() || parcelas_->IsEmpty()) return;
    std::vector<TParcela> linhas = LeParcelasDataSet(*parcelas_);
    RenomeiaDocumentoParcelas(linhas, Anterior, novo);
    GravaParcelasDataSet(*parcelas_, linhas);
}

// Returns false when the change of entity has been undone. The question is asked only if the
// entity changed and a note is linked, because the notes offered belong to one entity and the link
// would no longer fit.
bool TCadTituloPagarBase::SaiFornecedor(int Anterior) {
    if (!Editando()) return true;
    TField* fornecedor = cds()->FieldByName(u"FK_ENTIDADES"_s);
    TField* nota = cds()->FieldByName(u"FK_NOTAEMPENHO"_s);
    if (fornecedor->AsInteger() == Anterior || nota->IsNull() || nota->AsInteger() == 0) return true;
    const QString pergunta =
        lado_ == TLadoTitulo::Receber
            ? u"Confirma troca de cliente e eliminação da associação com a Nota de Empenho ?"_s
            : u"Confirma troca de fornecedor e eliminação da associação com a Nota de Empenho ?"_s;
    // The value 6 is the "yes" answer; any other answer restores the former entity.
    if (Mensagem(pergunta, 3) == 6) {
        nota->Clear();
        return true;
    }
    // A former value of 0 stands for no entity, so the field goes back to null rather than to a
    // key of 0.
    if (Anterior == 0)
        fornecedor->Clear();
    else
        fornecedor->SetAsInteger(Anterior);
    return false;
}

// An exit without a change must not rescale, or the instalments would be rewritten each time the
// edit is visited.
void TCadTituloPagarBase::SaiValorOriginal(Currency Entrada) {
    if (Campo(u"VALORORIGINAL") != Entrada) RecalculaTotal(true);
}

// Works out the row's total and open amount: 500 with a rebate of 20 gives 480 in both. A null
// total forces the calculation even if the amounts are unchanged, as on a row that has not had one
// yet.
void TCadTituloPagarBase::SaiValorParcela() {
    TClientDataSet& p = *parcelas_;
    if (!EmEdicao(&p)) return;
    const Currency valor = p.FieldByName(u"VALORPARCELA"_s)->AsCurrency();
    const Currency abatimento = p.FieldByName(u"VALORABATIMENTO"_s)->AsCurrency();
    if (valor == valorParcelaEntrada_ && abatimento == abatimentoEntrada_ &&
        !p.FieldByName(u"VALORTOTAL"_s)->IsNull())
        return;
    // The new amounts become the reference, so a second call, from the save button after the
    // edit's own exit, finds nothing to do.
    valorParcelaEntrada_ = valor;
    abatimentoEntrada_ = abatimento;
    p.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(valor - abatimento);
    p.FieldByName(u"VALOREMABERTOPARCELA"_s)->SetAsCurrency(valor - abatimento);
}

// Checks a date as typed, before it reaches its field. Equal dates are accepted: for an issue on
// the 1st and a due date on the 10th, a discount limit on the 10th passes and one on the 11th is
// refused, while a fine limit on the 9th is refused. An empty date passes here.
bool TCadTituloPagarBase::ValidaDataParcela(TCvDbEditDate* Edit) {
    TClientDataSet& p = *parcelas_;
    if (!EmEdicao(&p)) return true;
    const TDateTime data = Edit->AsDate();
    if (data == DataVazia) return true;
    const TDateTime emissao = cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime();
    const TDateTime vencimento =
        Edit == DbEDDataVencimento ? data : p.FieldByName(u"DATAVENCIMENTO"_s)->AsDateTime();
    if ((Edit == DbEDDataVencimento || Edit == DbEDDataPrevisao) && data < emissao) {
        Mensagem(u"A Data não pode ser menor que Data de Emissão do Título"_s, 1);
        return false;
    }
    if (Edit == DbEDDataPrazoDesconto && vencimento != DataVazia && data > vencimento) {
        Mensagem(u"A Data Prazo Desconto não pode ser maior que Data de Vencimento"_s, 1);
        return false;
    }
    if (Edit == DbEDDataPrazoMulta && vencimento != DataVazia && data < vencimento) {
        Mensagem(u"A Data Prazo Multa não pode ser menor que Data de Vencimento"_s, 1);
        return false;
    }
    return true;
}

// Brings the server's current status to the instalments shown. It does not run during an edit,
// where writing to the rows would mix with the user's changes.
void TCadTituloPagarBase::AtualizaStatusParcelas() {
    if (!cds()->Active() || cds()->IsEmpty() || Editando()) return;
    TCvClientDataSet& a = *emAberto_;
    // A connection already set is kept, since this dataset may be read through a connection other
    // than the master's.
    if (!a.RemoteServer()) a.SetRemoteServer(cds()->RemoteServer());
    a.Close();
    if (a.Params().IsEmpty()) a.FetchParams();
    // Parameters are matched by name without regard to case, and those not named here get 0 so
    // that none is sent unset.
    for (int i = 0; i < a.Params().Count(); ++i) {
        TParam& q = a.Params()[i];
        if (q.Name().compare(u"iPkTitulo"_s, Qt::CaseInsensitive) == 0)
            q.SetAsInteger(cds()->PegaPk());
        else if (q.Name().compare(u"sRefresh"_s, Qt::CaseInsensitive) == 0)
            q.SetAsString(u"S"_s);
        else if (q.Name().compare(u"sPosteriores"_s, Qt::CaseInsensitive) == 0)
            q.SetAsString(u"N"_s);
        else
            q.SetAsInteger(0);
    }
    a.Open();
    TClientDataSet& p = *parcelas_;
    // Must be measured before the loop, because the posts below add entries to the change log
    // themselves.
    const bool semAlteracoes = cds()->ChangeCount() == 0;
    for (a.First(); !a.Eof(); a.Next()) {
        if (!p.Locate(u"PK"_s, a.FieldByName(u"PK"_s)->AsInteger())) continue;
        // the code goes with its text: the buttons decide by the code
        const QString status = a.FieldByName(u"DESCRICAOSTATUS"_s)->AsString();
        const TField* codigo = a.FindField(u"FK_STATUS"_s);
        TField* codigoParcela = p.FindField(u"FK_STATUS"_s);
        const bool mudouCodigo = codigo && codigoParcela && codigoParcela->AsInteger() != codigo->AsInteger();
        // Rows whose text and code already agree are not touched, which avoids needless posts. The
        // code is compared only when both datasets have the field.
        if (p.FieldByName(u"STATUSATUAL"_s)->AsString() == status && !mudouCodigo) continue;
        p.Edit();
        p.FieldByName(u"STATUSATUAL"_s)->SetAsString(status);
        if (mudouCodigo) codigoParcela->SetAsInteger(codigo->AsInteger());
        p.Post();
    }
    a.Close();
    // the status is only shown: nothing of it goes back to the server
    if (semAlteracoes) cds()->MergeChangeLog();
}

// Mudou tells the panel whether the history differs from the one on entry; it was set up to
// reapply a history only if it changed.
void TCadTituloPagarBase::SaiHistorico(bool Mudou) {
    if (!Editando()) return;
    Apropriacoes->AplicaHistorico(cds()->FieldByName(u"FK_HISTORICOS"_s)->AsInteger(), Mudou);
}

// A key of 0 belongs to an instalment not yet stored, so the answer is no without a query.
bool TCadTituloPagarBase::ParcelaPossuiBaixas(int PkParcela) {
    return PkParcela != 0 && ExisteRegistro(u"PARCELASPAGASBAIXA"_s, u"FK_PARCELAPAGARRECEBER"_s,
                                            QString::number(PkParcela), QString(), u"PK"_s, nullptr, false);
}

// Tells whether some instalment of the título has been settled, by counting in the database and
// not in the rows on screen. A título still being inserted can't have settlements and is answered
// without a query.
bool TCadTituloPagarBase::PossuiBaixas() {
    if (!cds()->Active() || cds()->IsEmpty() || cds()->State() == dsInsert) return false;
    auto q =
        CriaConsultaGenerica(u"Select count(*) as N from PARCELASPAGASBAIXA PB join PARCPAGARRECEBER P on "
                             "P.PK = PB.FK_PARCELAPAGARRECEBER where P.FK_TITULOPAGARRECEBER = :PK"_s,
                             {{u"PK"_s, cds()->PegaPk()}});
    q->Open();
    return !q->IsEmpty() && q->FieldByName(u"N"_s)->AsInteger() > 0;
}

// Decides whether the título may be saved and shows the first reason against it. Each refusal
// about instalments brings their page forward before the message, so the user sees what it refers
// to; the panel makes its own checks last.
bool TCadTituloPagarBase::VerificaGravacao() {
    TClientDataSet& p = *parcelas_;
    // A row still being edited is posted first, otherwise the checks would not count what was
    // typed in it.
    if (p.Active() && (p.State() == dsEdit || p.State() == dsInsert)) p.Post();
    if (!p.Active() || p.IsEmpty()) {
        PCTitulo->setCurrentWidget(TSTitulo);
        Mensagem(u"Parcelas não definidas"_s, 1);
        return false;
    }
    for (const TParcela& l : LeParcelasDataSet(p))
        if (l.ValorTotal <= Currency()) {
            PCTitulo->setCurrentWidget(TSTitulo);
            Mensagem(u"Valor da parcela deve ser maior que zero."_s, 1);
            return false;
        }
    // The match is exact to the cent: three instalments of 33.33 add up to 99.99 and are refused
    // for a título of 100.00.
    if (SomaParcelas(p, u"VALORTOTAL"_s) != Arredonda2(Campo(u"VALORTOTAL"))) {
        PCTitulo->setCurrentWidget(TSTitulo);
        Mensagem(u"Total das Parcelas diferente do Valor do Título"_s, 1);
        return false;
    }
    return Apropriacoes->VerificaGravacao();
}

// Turns keys and focus changes of the watched controls into the form's rules. The combos are
// handled after they have finished their own exit, while plain edits are made to process the event
// here first, so that the rule reads the new field value.
bool TCadTituloPagarBase::eventFilter(QObject* Objeto, QEvent* Evento) {
    // F3 asks for an automatic number on payables alone, and returning true keeps the key from
    // reaching the edit.
    if (Objeto == DbECNumeroTitulo && lado_ == TLadoTitulo::Pagar && Evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Evento)->key() == Qt::Key_F3) {
        NumeroAutomatico();
        return true;
    }
    // a key in the history combo marks, as one in the quantity edit does, whether the instalment
    // editor opens when the quantity is left
    if (Evento->type() == QEvent::KeyPress && Objeto == DbLCBHistorico->JanelaTabStop()) {
        const int k = static_cast<QKeyEvent*>(Evento)->key();
        // Enter or Down marks that the user is moving on; another key clears the mark.
        // SaiQuantidadeDigitada reads it later.
        abreEditor_ = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down;
    }
    if (Evento->type() != QEvent::FocusIn && Evento->type() != QEvent::FocusOut)
        return TCadastroBase::eventFilter(Objeto, Evento);
    // When the focus changes just because the window does, no field was really entered or left.
    // The event goes on to the control, but the recorded values stay as they are.
    if (FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason())) return false;
    const bool entra = Evento->type() == QEvent::FocusIn;
    if (DbLCBHistorico->JanelaTabStop() == Objeto) {
        if (entra) {
            historicoEntrada_ = cds()->Active() ? cds()->FieldByName(u"FK_HISTORICOS"_s)->AsInteger() : 0;
        } else {
            // after the combo has taken the typed history
            QTimer::singleShot(0, this, [this] {
                // The timer runs after the event, by when the edit may have ended, so the state is
                // tested again.
                if (!Editando()) return;
                const int atual = cds()->FieldByName(u"FK_HISTORICOS"_s)->AsInteger();
                SaiHistorico(atual != historicoEntrada_);
                historicoEntrada_ = atual;
            });
        }
        return false;
    }
    // the edits of the header (QLineEdit's event is public)
    if (DbLCBFornecedor->JanelaTabStop() == Objeto) {
        // On exit the recorded entity is copied into the deferred call, because the member may be
        // overwritten by a new entry before the timer fires.
        if (entra) {
            fornecedorEntrada_ = cds()->Active() ? cds()->FieldByName(u"FK_ENTIDADES"_s)->AsInteger() : 0;
        } else {
            // after the combo has taken the typed supplier
            QTimer::singleShot(0, this, [this, a = fornecedorEntrada_] { SaiEntidade(a); });
        }
        return false;
    }
    auto* w = qobject_cast<QLineEdit*>(Objeto);
    if (!w) return false;
    // the edit writes its field on its own exit first
    w->event(Evento);
    // the focus going into an instalment being edited is no header change
    if (!Editando() || EmEdicao(parcelas_.get())) return true;
    if (Objeto == DbECNumeroTitulo) {
        // Entry records the document and exit compares with it; the exit can do so because the
        // edit has just written its field.
        if (entra)
            documentoEntrada_ = cds()->FieldByName(u"DOCUMENTO"_s)->AsString();
        else
            RenomeiaDocumento(documentoEntrada_);
    } else if (Objeto == DBENValorOriginal) {
        // The recorded value is renewed on exit as well as on entry, so the next comparison starts
        // from the amount already distributed.
        if (!entra) SaiValorOriginal(valoresEntrada_[0]);
        valoresEntrada_[0] = Campo(u"VALORORIGINAL");
    } else if (Objeto == DbEDDataEmissao || Objeto == DBEDLancamento) {
        // Both dates lead here, but only a change of the issue date has an effect:
        // DeslocaDataEmissao returns at once when that date is the same.
        if (!entra) {
            DeslocaDataEmissao(dataEntrada_);
            dataEntrada_ = cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime();
        }
    } else if (Objeto == DbECHistorico) {
        const QString texto = cds()->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString();
        if (!entra && texto != textoHistoricoEntrada_) Apropriacoes->AtualizaHistorico(texto);
        textoHistoricoEntrada_ = texto;
    }
    // The edit already received the event through the direct call above; returning false would
    // have it processed a second time.
    return true;
}

// Passes a header choice on to the instalments, giving both the former and the new key for the
// exchange. A header value that was cleared is not passed on. The parameter hides the method Campo
// in here, which is why InteiroCampo reads the value.
void TCadTituloPagarBase::TrocaCampoParcelas(const QString& Campo, int Anterior) {
    if (!Editando()) return;
    const int novo = InteiroCampo(*cds(), Campo);
    if (novo == 0 || novo == Anterior) return;
    cdsParcTitulosPagarReceber()->TrocaValorCampo(Campo, Anterior, novo);
}

// Regenerates the instalments when their number changes, unless a payment condition is chosen,
// since the condition then defines them. Going from 3 to 4 regenerates; leaving the edit with 3
// again keeps the rows and any corrections made to them.
void TCadTituloPagarBase::SaiQuantidade(bool AbreEditor) {
    if (!Editando() || InteiroCampo(*cds(), u"FK_CONDICAOPAGAMENTO"_s) != 0) return;
    const int n = InteiroCampo(*cds(), u"QUANTIDADEPARCELAS"_s);
    if (n != quantidadeEntrada_) {
        quantidadeEntrada_ = n;
        RegeraParcelas();
    }
    // The editor comes after the regeneration, so it opens on the new rows. It can open even if
    // the number did not change.
    if (AbreEditor)
        AbreParcelasFinanceiros(cdsParcTitulosPagarReceber(),
                                cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime());
}

// Records whether the last key in the quantity edit was Enter or Down. The true result reports
// that the event was a key of that edit; acting on it is left to SaiQuantidadeDigitada.
bool TCadTituloPagarBase::TeclaQuantidade(QObject* Objeto, QEvent* Evento, QObject* Quantidade) {
    if (Objeto != Quantidade || Evento->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(Evento)->key();
    abreEditor_ = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down;
    return true;
}

void TCadTituloPagarBase::SaiQuantidadeDigitada() {
    // The mark is copied and cleared before the work starts, because the editor may move the focus
    // and cause another exit, which must not open it again.
    const bool editor = abreEditor_;
    abreEditor_ = false;
    SaiQuantidade(editor);
}

// Handles the exit from the discount or the credit, using the same indexes as EntraEdicao. A
// change rescales the instalments, since they carry both amounts out of their values.
void TCadTituloPagarBase::SaiDescontoCredito(bool Desconto) {
    const int i = Desconto ? 1 : 2;
    const Currency v = Campo(i == 1 ? u"VALORDESCONTO" : u"VALORCREDITO");
    if (v != valoresEntrada_[i]) RecalculaTotal(true);
    valoresEntrada_[i] = v;
}

// Makes sure there are instalments before the caller goes on, closing first an instalment left in
// edit.
bool TCadTituloPagarBase::VerificaParcelas(TCvDbLookupComboBox* Condicao) {
    TClientDataSet& p = *cdsParcTitulosPagarReceber();
    if (EmEdicao(&p)) {
        // The order matters: the row's totals can be written only while it is in edit, and the
        // header can be summed only once the row is posted.
        SaiValorParcela();
        p.Post();
        RecalculaTotal(false);
    }
    if (!p.Active() || p.IsEmpty()) {
        PCTitulo->setCurrentWidget(TSTitulo);
        // The focus goes to the payment condition, where the missing instalments can be defined.
        Condicao->SetFocus();
        Mensagem(u"Parcelas não definidas"_s, 1);
        return false;
    }
    return true;
}
