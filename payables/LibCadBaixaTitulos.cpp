/*
 * Builds the settlement form shared by payables and receivables: lado_ picks the side's captions,
 * field names and registers. The header dataset holds the settlement, cdsParcelas_ its paid rows,
 * and cdsDadosTitulo_ the data of the instalment being computed. User edits come in through the
 * DataChange of the two data sources; a row edit goes to motor_, which works on linha_, and
 * AplicaLinha writes the result back with aplicando_ raised, so that the form's own writes are not
 * taken for edits. Saved rows are then summed into the header by TotalizaBaixa. AposAbrir must
 * link the rows to the header before their totals can be shown.
 */
#include "payables/LibCadBaixaTitulos.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibMudaFoco.h"
#include "components/LibFuncoesControls.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "payables/FuncoesBaixa.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Gives 0 when there is no environment, so the queries built from it are then restricted to
// company 0 instead of running without a company.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

// The real, the currency every installation brings: a título keyed without a currency is in it,
// and an account in reais settles it.
constexpr int kMoedaNacional = 1;

// A plain edit that is bound to no dataset: whoever creates it fills it by code or through a
// combo's SetEditAssociado. It takes no focus, so Tab goes past it to the next field that can be
// typed.
QLineEdit* EditExibicao(QWidget* Pai, const QString& Nome) {
    auto* e = new QLineEdit(Pai);
    e->setObjectName(Nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A control and the display edit beside it in one row.
QWidget* ComAoLado(QWidget* Pai, QWidget* Controle, QWidget* Lado) {
    // Both widgets are moved from the parent they were created with to this row widget, which owns
    // them from here on. The stretch factors 1 and 2 give the control about a third of the width
    // and the display edit the rest.
    auto* w = new QWidget(Pai);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    Controle->setParent(w);
    h->addWidget(Controle, 1);
    Lado->setParent(w);
    h->addWidget(Lado, 2);
    return w;
}
} // namespace

// Creates the controls, then the detail dataset and its toolbar, then the events. Neither
// cdsParcelas_ nor cdsDadosTitulo_ is opened here, so the handlers set below have to stand a
// closed dataset.
TCadBaixaTitulosBase::TCadBaixaTitulosBase(QWidget* owner, QChar Lado, const QString& Nome,
                                           const QString& Titulo, const QString& ChildName,
                                           const QString& Provider)
    : TCadastroBase(owner, Nome, Titulo, ChildName, Provider), lado_(Lado) {
    // 'P' is payables and any other value is treated as receivables; the same test is repeated in
    // MostraConta.
    const bool pagar = lado_ == u'P';
    ToolBar->setObjectName(u"TBBaixaTitulosPagar"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo             = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,             u"9999999"_s, u"NUMEROBAIXA"_s,        u"Nro Baixa"_s,            Obrigatorio);
    DbECDocumento          = c.Campo<TCvDbEditChar>( u"DbECDocumento"_s,          {},           u"DOCUMENTOBAIXA"_s,     u"Número do Documento"_s);
    DbEDDataPagamento      = c.Campo<TCvDbEditDate>( pagar ? u"DbEDDataPagamento"_s : u"DbEDDataBaixa"_s, {}, u"DATABAIXA"_s, u"Pagamento"_s, Obrigatorio);
    DbENValorPagoBaixa     = c.Campo<TCvDbEditNum>(  u"DbENValorPagoBaixa"_s,     u"9.999.999.999,99"_s, u"VALORPAGOBAIXA"_s, u"Valor"_s);
    // clang-format on
    DbECDocumento->SetMaxLength(20);
    // The header's amount is not typed: TotalizaBaixa writes it as the sum of the paid rows.
    HabilitaEdicaoControle(DbENValorPagoBaixa, false);

    // The combo stores the type's PK in the header, shows its CODIGO, and passes DESCRICAO to the
    // edit beside it. It has no SQL here because PreparaParametros hands it a dataset that is
    // already open.
    DbLCBTipoPagamento = new TCvDbLookupComboBox(PanelDados);
    DbLCBTipoPagamento->setObjectName(u"DbLCBTipoPagamento"_s);
    DbLCBTipoPagamento->SetKeyField(u"PK"_s);
    DbLCBTipoPagamento->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBTipoPagamento->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoPagamento->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBTipoPagamento->ListFieldDisplay = u"Código;Descrição"_s;
    // One table of types serves both sides; each side offers those flagged for it.
    DbLCBTipoPagamento->Filtro = pagar ? u"UsaNaBaixaPagar = 'S'"_s : u"UsaNaBaixaReceber = 'S'"_s;
    DbLCBTipoPagamento->SetBotaoAdicional(false);
    DbLCBTipoPagamento->SetDataSource(DataSource());
    DbLCBTipoPagamento->SetDataField(u"FK_TIPOPAGAMENTORECEBIMENTO"_s);
    DbLCBTipoPagamento->Corvane()->Obrigatorio = true;
    ECDescrTipoPagamento = EditExibicao(PanelDados, u"ECDescrTipoPagamento"_s);
    DbLCBTipoPagamento->SetEditAssociado(ECDescrTipoPagamento);
    AdicionaCampo(pagar ? u"Tipo de Pagamento"_s : u"Tipo de Recebimento"_s,
                  ComAoLado(PanelDados, DbLCBTipoPagamento, ECDescrTipoPagamento));

    // The company number is written into this SQL when the form is built and is not renewed
    // afterwards, unlike the SQL of DBLCBTitulos, which is set again before each use.
    DbLCBContaDebitada = CriaLookupBancario(
        PanelDados,
        {u"DbLCBContaDebitada"_s,
         u"Select C.PK, C.CONTACORRENTE, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO as BANCO From CONTACORRENTE C "
         "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
         // only active accounts are offered; a closed one a settlement already has still shows
         "Where C.FK_EMPRESAS = %1 and <<C.ATIVO = 'S' and>> ClausulaLookup"_s.arg(EmpresaAtual()),
         u"C"_s, u"PK"_s, u"CONTACORRENTE"_s, {}, u"C.CONTACORRENTE;A.NOMEAGENCIA;BANCO"_s,
         u"Conta;Agência;Banco"_s},
        DataSource(), u"FK_CONTACORRENTE"_s);
    DbLCBContaDebitada->SetBotaoAdicional(true);
    // The account register opens on the header's current account, and the key it returns reaches
    // the combo through pk. An invalid result becomes 0, meaning no key.
    DbLCBContaDebitada->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadContaCorrente"_s, this, {cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    // These two edits are not tied to the lookup: MostraConta fills them with a query of its own
    // whenever the account or the record changes.
    ECAgencia = EditExibicao(PanelDados, u"ECAgencia"_s);
    ECBanco = EditExibicao(PanelDados, u"ECBanco"_s);
    AdicionaCampo(u"Conta"_s, ComAoLado(PanelDados, DbLCBContaDebitada, ECAgencia));
    AdicionaCampo(u"Banco"_s, ECBanco);

    // Histories may belong to the company or to its group, so both keys are tested. The OR stands
    // in parentheses so that the lookup's own condition, joined by AND, applies to both cases.
    DbLCBHistorico = CriaLookupBancario(
        PanelDados,
        {u"DbLCBHistorico"_s,
         u"Select H.PK, H.CODIGOHISTORICO, H.DESCRICAO From HISTORICO H Where (H.FK_EMPRESAS = %1 or "
         "H.FK_GRUPOEMPRESAS = %2) and ClausulaLookup"_s.arg(EmpresaAtual())
             .arg(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
         u"H"_s, u"PK"_s, u"CODIGOHISTORICO"_s, u"DESCRICAO"_s, u"H.CODIGOHISTORICO;H.DESCRICAO"_s,
         u"Código;Descrição"_s},
        DataSource(), u"FK_HISTORICOS"_s);
    DbLCBHistorico->SetBotaoAdicional(true);
    DbLCBHistorico->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadHistorico"_s, this, {cds()->FieldByName(u"FK_HISTORICOS")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    ECHistorico = EditExibicao(PanelDados, u"ECHistorico"_s);
    DbLCBHistorico->SetEditAssociado(ECHistorico);
    AdicionaCampo(u"Histórico"_s, ComAoLado(PanelDados, DbLCBHistorico, ECHistorico));
    // clang-format off
    DbECDescricaoHistorico = c.Campo<TCvDbEditChar>( u"DbECDescricaoHistorico"_s, {}, u"DESCRICAOHISTORICO"_s, u"Descrição Histórico"_s, Obrigatorio);
    DbECObservacao         = c.Campo<TCvDbEditChar>( u"DbECObservacao"_s,         {}, u"OBSERVACAO"_s,         u"Observação"_s);
    DBECUsuario            = c.Campo<TCvDbEditChar>( u"DBECUsuario"_s,            {}, u"NOMEUSUARIO"_s,        u"Usuário"_s);
    // clang-format on
    DbECDescricaoHistorico->SetMaxLength(120);
    DbECObservacao->SetMaxLength(120);
    // The user is not typed: the insert and alter handlers below write the key and the name
    // together.
    HabilitaEdicaoControle(DBECUsuario, false);

    // the paid rows
    cdsParcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasPagasBaixa"_s, this);
    // The rows are kept in the order of the instalment's document, which is also the order in
    // which RecalculaParcelasPagas walks them.
    cdsParcelas_->SetIndexFieldNames(u"DOCUMENTOPARCELA"_s);
    fonteParcelas_ = new TDataSource(this);
    fonteParcelas_->SetDataSet(cdsParcelas_.get());
    GBParcelasPagas = new TCvGroupBoxDetalhe(PanelDados);
    GBParcelasPagas->setObjectName(u"GBParcelasPagas"_s);
    GBParcelasPagas->setTitle(u"Parcelas Pagas"_s);
    auto* gv = new QVBoxLayout(GBParcelasPagas);
    TBarDParcelasPagas = new TCvToolBarDetalhe(GBParcelasPagas);
    TBarDParcelasPagas->setObjectName(u"TBarDParcelasPagas"_s);
    CriaBotoesToolBarDetalhe(TBarDParcelasPagas);
    gv->addWidget(TBarDParcelasPagas);
    auto* colunas = new QHBoxLayout;
    auto* fe = new QFormLayout;
    auto* fd = new QFormLayout;
    colunas->addLayout(fe);
    colunas->addLayout(fd);
    gv->addLayout(colunas);

    // The document type belongs to the paid row, not to the header, hence fonteParcelas_. It also
    // narrows the instalments offered by DBLCBTitulos when the company uses document types.
    DbLCBTipoDocumento = CriaLookupBancario(
        GBParcelasPagas,
        {u"DbLCBTipoDocumento"_s, u"Select D.PK, D.CODIGO, D.DESCRICAO From TIPODOCUMENTO D Where ClausulaLookup"_s,
         u"D"_s, u"PK"_s, u"CODIGO"_s, {}, u"D.CODIGO;D.DESCRICAO"_s, u"Código;Descrição"_s},
        fonteParcelas_, u"FK_TIPODOCUMENTO"_s);
    DbLCBTipoDocumento->KeyFieldAssociado = u"DESCRICAO"_s;
    ECTipoDocumento = EditExibicao(GBParcelasPagas, u"ECTipoDocumento"_s);
    DbLCBTipoDocumento->SetEditAssociado(ECTipoDocumento);
    DbLCBTipoDocumento->SetBotaoAdicional(true);
    DbLCBTipoDocumento->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadTipoDocumento"_s, this,
                                           {cdsParcelas_->FieldByName(u"FK_TIPODOCUMENTO")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    fe->addRow(u"Tipo Documento"_s, ComAoLado(GBParcelasPagas, DbLCBTipoDocumento, ECTipoDocumento));

    // The SQL is left out here because it depends on the account, the row's document type and the
    // settlement being edited; DBLCBTitulosBeforeAtivaSelect supplies it. The picture list set
    // below has one entry for each listed field, so the number format falls on the third, the open
    // value.
    DBLCBTitulos = CriaLookupBancario(GBParcelasPagas,
                                      {u"DBLCBTitulos"_s, QString(), u"P"_s, u"PK"_s, u"DOCUMENTOPARCELA"_s,
                                       u"NOME"_s, u"P.DOCUMENTOPARCELA;P.DATAVENCIMENTO;P.VALOREMABERTOPARCELA;E.NOME"_s,
                                       u"Titulo;Vencimento;Valor;Nome;"_s},
                                      fonteParcelas_, u"FK_PARCELAPAGARRECEBER"_s);
    // the open value as every amount shows, with its thousands
    DBLCBTitulos->ListFieldPicture = u";;#,##0.00;"_s;
    // Set again before each lookup, so that an account or document type changed since the last one
    // is taken into account.
    DBLCBTitulos->OnBeforeAtivaSelect = [this](QObject*) { DBLCBTitulosBeforeAtivaSelect(); };
    DBLCBTitulos->SetBotaoAdicional(true);
    // Opens the título that owns the instalment found by the lookup. Its key comes from the
    // lookup's own result, as the paid row holds the instalment's key; it stays 0 when the lookup
    // has no dataset or no such field.
    DBLCBTitulos->OnClickBtnAdicional = [this, pagar](QObject*, int& pk) {
        int titulo = 0;
        if (TClientDataSet* l = DBLCBTitulos->DataSetLookup())
            if (TField* f = l->FindField(u"FK_TITULOPAGARRECEBER"_s)) titulo = f->AsInteger();
        ExecutaAbertura(pagar ? u"AbreCadTituloPagar"_s : u"AbreCadTituloReceber"_s, this, {titulo});
        // The register opened is that of the título, whose key is not an instalment's key, so
        // nothing is handed back to be stored in the row.
        pk = 0;
    };
    fe->addRow(u"Parcela Titulo"_s, DBLCBTitulos);
    // Two field makers over the same row source: e fills the left column with the instalment's
    // data, d the right one with the charges and the amounts paid.
    TCamposCadastro e(GBParcelasPagas, fe, fonteParcelas_);
    TCamposCadastro d(GBParcelasPagas, fd, fonteParcelas_);
    // clang-format off
    DbECFornecedor         = e.Campo<TCvDbEditChar>( u"DbECFornecedor"_s,         {},                    u"NOMEENTIDADE"_s,      pagar ? u"Fornecedor"_s : u"Cliente"_s);
    DbEDVencimento         = e.Campo<TCvDbEditDate>( u"DbEDVencimento"_s,         {},                    u"DATAVENCIMENTO"_s,    u"Vencimento"_s);
    DbEDPrevisao           = e.Campo<TCvDbEditDate>( u"DbEDPrevisao"_s,           {},                    u"DATAPREVISAO"_s,      u"Previsão"_s);
    DbEDPrazoMulta         = e.Campo<TCvDbEditDate>( u"DbEDPrazoMulta"_s,         {},                    u"DATAPRAZOMULTA"_s,    u"Prazo Multa"_s);
    DbEDPrazoDesconto      = e.Campo<TCvDbEditDate>( u"DbEDPrazoDesconto"_s,      {},                    u"DATAPRAZODESCONTO"_s, u"Prazo Desc."_s);
    DbEDUltimoPagamento    = e.Campo<TCvDbEditDate>( u"DbEDUltimoPagamento"_s,    {},                    u"ULTIMOPAGAMENTO"_s,   u"Último Pagto"_s);
    DbENValorParcela       = e.Campo<TCvDbEditNum>(  u"DbENValorParcela"_s,       u"9.999.999.999,99"_s, u"VALORPARCELA"_s,      u"Valor Residual a Pagar"_s);
    DbENPercentualMora     = d.Campo<TCvDbEditNum>(  u"DbENPercentualMora"_s,     u"999,99"_s,           u"PERCENTUALMORA"_s,    u"% Mora"_s);
    DbENValorMora          = d.Campo<TCvDbEditNum>(  u"DbENValorMora"_s,          u"9.999.999.999,99"_s, u"VALORMORA"_s,         u"Valor Mora"_s);
    DbENPercentualJuros    = d.Campo<TCvDbEditNum>(  u"DbENPercentualJuros"_s,    u"999,99"_s,           u"PERCENTUALJUROS"_s,   u"% Juros"_s);
    DbENValorJuros         = d.Campo<TCvDbEditNum>(  u"DbENValorJuros"_s,         u"9.999.999.999,99"_s, u"VALORJUROS"_s,        u"Valor Juros"_s);
    DbENPercentualDesconto = d.Campo<TCvDbEditNum>(  u"DbENPercentualDesconto"_s, u"999,99"_s,           u"PERCENTUALDESCONTO"_s, u"% Desc."_s);
    DbENValorDesconto      = d.Campo<TCvDbEditNum>(  u"DbENValorDesconto"_s,      u"9.999.999.999,99"_s, u"VALORDESCONTO"_s,     u"Valor Desconto"_s);
    DbENAbatimentos        = d.Campo<TCvDbEditNum>(  u"DbENAbatimentos"_s,        u"9.999.999.999,99"_s, u"VALORABATIMENTOS"_s,  u"Valor Abatimentos"_s);
    DbENValorPago          = d.Campo<TCvDbEditNum>(  u"DbENValorPago"_s,          u"9.999.999.999,99"_s, u"VALORBAIXA"_s,        u"Valor Pago"_s, Obrigatorio);
    DBCBBaixaTotal         = d.Campo<TCvDbCheckBox>( u"DBCBBaixaTotal"_s,         {},                    u"BAIXATOTAL"_s,        u"Bx.Total"_s);
    DbENValorParcelaPago   = d.Campo<TCvDbEditNum>(  u"DbENValorParcelaPago"_s,   u"9.999.999.999,99"_s, u"VALORPARCELAPAGO"_s,  u"Baixa sobre Residual"_s);
    // clang-format on
    for (QWidget* w : {static_cast<QWidget*>(DbECFornecedor), static_cast<QWidget*>(DbEDVencimento),
                       static_cast<QWidget*>(DbEDPrevisao), static_cast<QWidget*>(DbEDPrazoMulta),
                       static_cast<QWidget*>(DbEDPrazoDesconto), static_cast<QWidget*>(DbEDUltimoPagamento),
                       static_cast<QWidget*>(DbENValorParcela), static_cast<QWidget*>(DbENValorParcelaPago)})
        HabilitaEdicaoControle(w, false);
    // This total and the residual balance below are not fields of the row. MostraTotais computes
    // them from the row, so a change to the row's amounts has to be followed by a call to it.
    ENTotalPagar = new TCvEditNum(GBParcelasPagas);
    ENTotalPagar->setObjectName(u"ENTotalPagar"_s);
    ENTotalPagar->SetPicture(u"9.999.999.999,99"_s);
    ENTotalPagar->setReadOnly(true);
    ENTotalPagar->setFocusPolicy(Qt::NoFocus);
    fd->addRow(u"Total a Pagar"_s, ENTotalPagar);
    ENSaldoResidual = new TCvEditNum(GBParcelasPagas);
    ENSaldoResidual->setObjectName(u"ENSaldoResidual"_s);
    ENSaldoResidual->SetPicture(u"9.999.999.999,99"_s);
    ENSaldoResidual->setReadOnly(true);
    ENSaldoResidual->setFocusPolicy(Qt::NoFocus);
    fd->addRow(u"Saldo Residual a Pagar"_s, ENSaldoResidual);

    DBGParcelasPagas = new TCvDbGrid(GBParcelasPagas);
    DBGParcelasPagas->setObjectName(u"DBGParcelasPagas"_s);
    DBGParcelasPagas->SetDataSource(fonteParcelas_);
    DBGParcelasPagas->SetColunas(std::vector<TColunaDbGrid>{{u"DOCUMENTOPARCELA"_s, u"Titulo"_s},
                                                            {u"NOMEENTIDADE"_s, pagar ? u"Fornecedor"_s : u"Cliente"_s},
                                                            {u"VALORBAIXA"_s, u"Valor Pago"_s}});
    DBGParcelasPagas->setMinimumHeight(110);
    gv->addWidget(DBGParcelasPagas);
    campos_->addRow(GBParcelasPagas);
    // the row's fields in the order they read, so that Enter on the last one leads to the row's
    // own save button (the columns were made left and right in turn)
    OrdenaTabPelaLeitura(GBParcelasPagas);

    // Ties the detail toolbar to the rows: FK_BAIXAPAGARRECEBER in the row refers to the header's
    // PK, the row's own key comes from the generator, and the instalment is the field that the row
    // is identified and validated by.
    TBarDParcelasPagas->DataSet = cdsParcelas_.get();
    TBarDParcelasPagas->Grid = DBGParcelasPagas;
    TBarDParcelasPagas->FieldMaster = u"PK"_s;
    TBarDParcelasPagas->FieldLink = u"FK_BAIXAPAGARRECEBER"_s;
    TBarDParcelasPagas->Generator = u"G_PARCELASPAGASBAIXA"_s;
    TBarDParcelasPagas->CamposValidacao = u"FK_PARCELAPAGARRECEBER"_s;
    TBarDParcelasPagas->SetToolBarMaster(ToolBar);
    TBarDParcelasPagas->SetCampoChave(DBLCBTitulos, u"FK_PARCELAPAGARRECEBER"_s);

    // the instalment data, read through the payables module on both sides (SHCBaixaTitulosPagar)
    conexaoPagar_ = std::make_unique<TCvSharedConnection>();
    // Without DMClient the connection has no parent. The object still exists, so the code below
    // can set up cdsDadosTitulo_ in the same way.
    conexaoPagar_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexaoPagar_->ChildName = u"DMCadBaixaTitulosPagar"_s;
    cdsDadosTitulo_ = std::make_unique<TCvClientDataSet>(u"cdsDadosTitulo"_s, this);
    cdsDadosTitulo_->SetRemoteServer(conexaoPagar_.get());
    cdsDadosTitulo_->SetProviderName(u"dspDadosTituloBaixa"_s);
    cdsDadosTitulo_->IgnoraTipoSelect = true;

    // the toolbar
    cds()->IgnoraTipoSelect = true;
    cds()->SetIndexFieldNames(u"NUMEROBAIXA"_s);
    ToolBar->SetCampoChave(DbENCodigo);
    // The parameters of the header's query; PreparaParametros gives FK_EMPRESAS its value.
    Parametros = {u"PK"_s, u"FK_EMPRESAS"_s};
    ToolBar->Generator = u"G_BAIXAPAGARRECEBER"_s;
    ToolBar->SetTabelaNumeroAutomatica(pagar ? u"BAIXA TITULOS A PAGAR"_s : u"BAIXA TITULOS A RECEBER"_s);
    ToolBar->TipoPesquisa = tpParte;
    ToolBar->OtimizaSelect = true;
    ToolBar->InclusaoEmLote = true;
    // The two sides differ in more than captions: the type's description comes in
    // DESCRICAOTIPOPAGAMENTO for payables and DESCRICAOTIPORECEBIMENTO for receivables, and the
    // receivables can also be searched by user.
    if (pagar) {
        ToolBar->CamposPesquisa = u"NUMEROBAIXA|Número da Baixa;DOCUMENTOBAIXA|Documento;DATABAIXA|Data;"
                                  "VALORPAGOBAIXA|Valor;DESCRICAOHISTORICO|Descrição Histórico;"
                                  "CONTACORRENTE|Conta Corrente;DESCRICAOTIPOPAGAMENTO|Tipo de Pagamento;"_s;
        Grid->SetColunas(std::vector<TColunaDbGrid>{{u"NUMEROBAIXA"_s, u"Nº Baixa"_s},
                                                    {u"DATABAIXA"_s, u"Data baixa"_s},
                                                    {u"VALORPAGOBAIXA"_s, u"Valor"_s},
                                                    {u"DOCUMENTOBAIXA"_s, u"Documento"_s},
                                                    {u"DESCRICAOHISTORICO"_s, u"Descrição"_s},
                                                    {u"DESCRICAOTIPOPAGAMENTO"_s, u"Tipo Pagamento"_s},
                                                    {u"CONTACORRENTE"_s, u"Conta Corrente"_s},
                                                    {u"OBSERVACAO"_s, u"Observação"_s}});
    } else {
        ToolBar->CamposPesquisa = u"NUMEROBAIXA|Número da Baixa;DOCUMENTOBAIXA|Documento;DATABAIXA|Data;"
                                  "VALORPAGOBAIXA|Valor;DESCRICAOHISTORICO|Descrição Histórico;"
                                  "CONTACORRENTE|Conta Corrente;DESCRICAOTIPORECEBIMENTO|Tipo de Recebimento;"
                                  "NomeUsuario|Usuário;"_s;
        Grid->SetColunas(std::vector<TColunaDbGrid>{{u"NUMEROBAIXA"_s, u"Nº Baixa"_s},
                                                    {u"DATABAIXA"_s, u"Data Baixa"_s},
                                                    {u"VALORPAGOBAIXA"_s, u"Valor"_s},
                                                    {u"DOCUMENTOBAIXA"_s, u"Documento Baixa"_s},
                                                    {u"DESCRICAOHISTORICO"_s, u"Descrição Histórico"_s},
                                                    {u"CONTACORRENTE"_s, u"Conta Corrente"_s},
                                                    {u"DESCRICAOTIPORECEBIMENTO"_s, u"Tipo Recebimento"_s},
                                                    {u"OBSERVACAO"_s, u"Observação"_s}});
    }

    // the number is unique per company among the settlements of the side
    DbENCodigo->SetOnValida([this](QObject*, bool& lValido) {
        // Leaving the field while merely browsing must not query the table or raise a message.
        if (!HeaderEmEdicao()) return;
        // Goes through an integer so that the text has plain digits: 1500000 formatted directly as
        // a double would become 1.5e+06 and match no number.
        const QString codigo = QString::number(qint64(DbENCodigo->AsFloat()));
        // The record's own PK is excluded; otherwise altering a settlement without touching its
        // number would find the settlement itself and refuse it.
        const QString condicao = u"PAGARRECEBER = '%1' AND PK <> %2 and (FK_Empresas = %3)"_s.arg(lado_).arg(
            cds()->PegaPk()).arg(EmpresaAtual());
        if (ExisteRegistro(u"BAIXAPAGARRECEBER"_s, u"NumeroBaixa"_s, codigo, condicao, QString(), nullptr, false)) {
            MensagemComponente(u"Código já existe"_s, 1, 2);
            lValido = false;
        }
    });
    DbECDescricaoHistorico->SetOnValida([this](QObject*, bool&) {
        // one line: returns typed or pasted are not kept
        TField* f = cds()->FindField(u"DESCRICAOHISTORICO"_s);
        // The field is written only when there is something to remove. Breaks are dropped without
        // a space in their place: "Aluguel", a line break and "maio" become "Aluguelmaio".
        if (!f || !HeaderEmEdicao()) return;
        QString t = f->AsString();
        if (t.contains(u'\r') || t.contains(u'\n')) f->SetAsString(t.remove(u'\r').remove(u'\n'));
    });
    // The amount is checked as it stands in the edit, through a copy of the row, because the
    // dataset still holds the former value at this point. Outside edit mode the result is ignored,
    // so that browsing an old row cannot trap the focus.
    DbENValorPago->SetOnValida([this](QObject* Sender, bool& lValido) {
        const QString m = motor_.ValidaValorPago(LinhaComoExibida(Sender));
        if (!m.isEmpty() && LinhaEmEdicao()) {
            Mensagem(m, 1);
            lValido = false;
        }
    });
    // One check serves both the discount and the abatement, as the engine validates the two
    // together; Sender tells LinhaComoExibida which of them has a value not yet in the row.
    const auto validaDescontoAbatimento = [this](QObject* Sender, bool& lValido) {
        const QString m = motor_.ValidaDescontoAbatimento(LinhaComoExibida(Sender));
        if (!m.isEmpty() && LinhaEmEdicao()) {
            Mensagem(m, 1);
            lValido = false;
        }
    };
    DbENAbatimentos->SetOnValida(validaDescontoAbatimento);
    DbENValorDesconto->SetOnValida(validaDescontoAbatimento);
    SemSinal({DbENPercentualMora, DbENValorMora, DbENPercentualJuros, DbENValorJuros, DbENPercentualDesconto,
              DbENValorDesconto, DbENAbatimentos, DbENValorPago});
    LimitaPercentualDesconto(DbENPercentualDesconto);

    // header events
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The after-click event alone does not prove that an insert began, so the state is tested
        // before defaults are written.
        if (cds()->State() != dsInsert) return;
        // today at the first insert of the form's life
        if (DataBaixaPadrao == DataVazia) DataBaixaPadrao = Date();
        // The defaults are written with the change handler muted: it would otherwise react to each
        // field while the record is only half filled.
        aplicando_ = true;
        cds()->FieldByName(u"DATABAIXA")->SetAsDateTime(DataBaixaPadrao);
        cds()->FieldByName(u"FK_EMPRESAS")->SetAsInteger(EmpresaAtual());
        if (Ambiente) {
            cds()->FieldByName(u"FK_USUARIO")->SetAsInteger(Ambiente->PkUsuario);
            cds()->FieldByName(u"NOMEUSUARIO")->SetAsString(Ambiente->NomeUsuario);
        }
        // Type 1 is the starting choice; with it TipoPagamentoExibido makes the account
        // obligatory.
        cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
        cds()->FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"N"_s);
        cds()->FieldByName(u"PAGARRECEBER")->SetAsString(QString(lado_));
        cds()->FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Currency());
        // The muted handler did not see the date being set, so the reference date is stored by
        // hand. A later change of DATABAIXA is measured from it.
        dataAnterior_ = DataBaixaPadrao;
        aplicando_ = false;
        // Has to run after aplicando_ is lowered: when a default history is configured, its
        // description is filled in by CampoCabecalhoMudou, which does nothing while the flag is
        // up.
        DefineHistoricoPadrao();
        // The type was also written while the handler was muted, so its effect on the account
        // field is applied here.
        TipoPagamentoExibido();
    };
    // PodeAlterar decides before the toolbar enters edit mode; interrupting the button's process
    // keeps the record as it was.
    ToolBar->BotaoAltera->OnClick = [this](TCustomButton* b) {
        if (!PodeAlterar()) b->InterrompeProcesso();
    };
    ToolBar->BotaoAltera->OnAfterClick = [this](TCustomButton*) {
        // Altering replaces the user recorded in the settlement by the current one. Without an
        // environment there is no user to write, and the stored one stays.
        if (cds()->State() != dsEdit || !Ambiente) return;
        cds()->FieldByName(u"FK_USUARIO")->SetAsInteger(Ambiente->PkUsuario);
        cds()->FieldByName(u"NOMEUSUARIO")->SetAsString(Ambiente->NomeUsuario);
        TipoPagamentoExibido();
    };
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        // a settlement deleted elsewhere (the simplified entry) is still checked for later
        // settlements once reloaded
        if (!PodeExcluir()) b->InterrompeProcesso();
        const QString doc = ParcelaComBaixaPosterior(*cdsParcelas_);
        // The function gives the document of a row that has a later settlement, and an empty text
        // when there is none; the message names that instalment.
        if (!doc.isEmpty()) {
            Mensagem(u"A parcela:"_s + doc + u" possue uma ou mais baixas posteriores."_s, 1);
            b->InterrompeProcesso();
        }
    };
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        if (TBarDParcelasPagas->Estado == 1 || TBarDParcelasPagas->Estado == 2) return; // the toolbar asks
        // A settlement with no paid row is not saved. The test comes after the one for a row still
        // in edit, since that row may be the first and not yet count.
        if (!cdsParcelas_->Active() || cdsParcelas_->IsEmpty()) {
            Mensagem(u"Não existem parcelas pagas para esta baixa."_s, 1);
            b->InterrompeProcesso();
        }
    };

    // detail events
    TBarDParcelasPagas->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        // A new row proposes full settlement. The flag is set with the handler muted because no
        // instalment has been chosen yet, and linha_ is then read again so that nothing of the row
        // last shown is carried into this one.
        if (cdsParcelas_->State() != dsInsert) return;
        aplicando_ = true;
        cdsParcelas_->FieldByName(u"BAIXATOTAL")->SetAsString(u"S"_s);
        aplicando_ = false;
        linha_ = LeLinhaBaixa(*cdsParcelas_);
    };
    // One refusal serves both buttons; comparing the sender with the alter button picks the
    // wording.
    const auto refusaPosterior = [this](TCvCustomButtonDetalhe* b) {
        if (!VerificaBaixaPosteriorLinha(b == TBarDParcelasPagas->BotaoAltera
                                             ? MensagemBaixaPosteriorAltera()
                                             : u"Esta Parcela possui outras baixas posteriores a esta."_s))
            b->InterrompeProcesso();
    };
    TBarDParcelasPagas->BotaoAltera->OnClick = refusaPosterior;
    TBarDParcelasPagas->BotaoExclue->OnClick = refusaPosterior;
    // Entering edit mode ends the saving state left by the previous save, and brings the charges
    // in line with the header's present date. For a new row the recalculation returns at once, as
    // it has no instalment yet.
    TBarDParcelasPagas->OnAfterModoEdicao = [this](QObject*) {
        GravandoParcela = false;
        RecalculaEncargos();
    };
    TBarDParcelasPagas->BotaoGrava->OnClick = [this](TCvCustomButtonDetalhe* b) {
        if (!LinhaEmEdicao()) return;
        // the checks of the amounts once more, whatever the focus went through
        QString m = motor_.ValidaValorPago(linha_);
        if (m.isEmpty()) m = motor_.ValidaDescontoAbatimento(linha_);
        if (!m.isEmpty()) {
            Mensagem(m, 1);
            b->InterrompeProcesso();
            return;
        }
        // From here until the next entry into edit mode, changes of BAIXATOTAL are ignored and the
        // enabling of the charge fields is left alone. Set only after both checks pass, so that a
        // refused save leaves the row fully editable.
        GravandoParcela = true;
    };
    TBarDParcelasPagas->BotaoGrava->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        // A row still in edit means that it was not saved; its amount must not enter the total.
        if (LinhaEmEdicao()) return;
        TotalizaBaixa();
        // the título's history after the first row, when the configuration says so
        if (ConfigFinan(ChaveHistTituloNaBaixa()) == u"S"_s && cdsParcelas_->RecordCount() == 1 &&
            HeaderEmEdicao()) {
            const QString h = cdsParcelas_->FieldByName(u"DESCRICAOHISTORICO")->AsString();
            if (!h.isEmpty()) cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(h);
        }
    };
    // A deleted row no longer counts in the sum, so the header's amount is computed again.
    TBarDParcelasPagas->BotaoExclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) { TotalizaBaixa(); };

    // These two connections drive the form: a null field means that the record or the data as a
    // whole changed, any other that one field did. Writes made under aplicando_ are ignored by
    // both handlers.
    connect(fonteParcelas_, &TDataSource::DataChange, this, [this](TField* f) { CampoLinhaMudou(f); });
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) { CampoCabecalhoMudou(f); });
    ToolBar->OnAfterModoEdicao = [this](QObject*) { TipoPagamentoExibido(); };
    LigaImprimeLista(ToolBar, this, u"AbreSelRelBaixaTitulos"_s);
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) {
        ExecutaAbertura(u"AbreSelRelBaixaTitulos"_s, this, {QString(lado_)});
    };
    resize(900, 760);
}

// Runs before the base part of the form, and with it the header's dataset, is destroyed. The
// detail's links to its source and to the header's nested field are cut here, while both ends
// still exist.
TCadBaixaTitulosBase::~TCadBaixaTitulosBase() {
    // the datasets close after this part of the form is gone: no handler of it may run then
    disconnect(DataSource(), nullptr, this, nullptr);
    disconnect(fonteParcelas_, nullptr, this, nullptr);
    fonteParcelas_->SetDataSet(nullptr);
    cdsParcelas_->SetDataSetField(nullptr);
    cdsDadosTitulo_->Close();
}

// The base comes first, so that the parameters are there to be filled. The list of types is opened
// before the combo receives it; it belongs to DMLumetra, and without that module the combo is left
// without its list.
void TCadBaixaTitulosBase::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (TParam* p = cds()->Params().FindParam(u"FK_EMPRESAS"_s)) p->SetAsInteger(EmpresaAtual());
    if (DMLumetra) {
        DMLumetra->cdsTipoPagamentoRecebimento->Abre();
        DbLCBTipoPagamento->SetCDSExplicito(DMLumetra->cdsTipoPagamentoRecebimento);
    }
}

// The paid rows come nested in the header's field QParcelasPagas, so they can be linked only once
// the header is open, and the totals read them afterwards.
void TCadBaixaTitulosBase::AposAbrir() {
    LigaDetalhe(*cdsParcelas_, *cds(), u"QParcelasPagas");
    // the document type is picked only where the company uses document types
    if (ConfigFinan(u"UsaTipoDocumento"_s) != u"S"_s) HabilitaEdicaoControle(DbLCBTipoDocumento, false);
    // the lookup has its SQL before it first shows a stored key
    DBLCBTitulosBeforeAtivaSelect();
    MostraTotais();
    MostraConta();
}

// A missing module, an absent field and an error all give an empty text. Callers compare with "S"
// or convert to a number, so a setting that cannot be read counts as switched off, or as 0, and
// the form still opens.
QString TCadBaixaTitulosBase::ConfigFinan(const QString& Chave) const {
    if (!DMLumetra) return {};
    try {
        TField* f = CampoConfigFinan(Chave);
        return f ? f->AsString() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

bool TCadBaixaTitulosBase::HeaderEmEdicao() const {
    return cds()->EmEdicao();
}

// The rows' dataset is closed until AposAbrir links it, hence the test of Active before that of
// the edit state.
bool TCadBaixaTitulosBase::LinhaEmEdicao() const {
    return cdsParcelas_->Active() && cdsParcelas_->EmEdicao();
}

// The engine holds copies of these three values, not links to the form, so this must be called
// before it is used to compute; otherwise it works with the date or the saving state of an earlier
// call.
void TCadBaixaTitulosBase::ConfiguraMotor() {
    TField* d = cds()->FindField(u"DATABAIXA"_s);
    motor_.DataBaixa = d && !d->IsNull() ? d->AsDateTime() : DataVazia;
    // This follows the header's toolbar, not the row's: a new row added to a settlement that is
    // being altered (state 2) is computed with Inserindo false.
    motor_.Inserindo = ToolBar->Estado != 2;
    motor_.GravandoParcela = GravandoParcela;
}

// Returns a changed copy and leaves linha_ alone, so that a value the check refuses leaves no
// trace in the row. Outside edit mode the copy is returned as it is.
TLinhaBaixa TCadBaixaTitulosBase::LinhaComoExibida(QObject* Campo) {
    // an edit is checked before it hands its text to the row: the check sees the amount typed
    TLinhaBaixa l = linha_;
    if (!LinhaEmEdicao()) return l;
    ConfiguraMotor();
    // A paid amount or abatement equal to the row's is not defined again, so merely passing
    // through the edit changes nothing in the copy. The discount is handed over each time.
    if (Campo == DbENValorPago && DbENValorPago->AsCurrency() != l.VALORBAIXA)
        motor_.DefineValorPago(l, DbENValorPago->AsCurrency());
    else if (Campo == DbENAbatimentos && DbENAbatimentos->AsCurrency() != l.VALORABATIMENTOS)
        motor_.DefineAbatimentos(l, DbENAbatimentos->AsCurrency());
    else if (Campo == DbENValorDesconto)
        motor_.DefineValorDesconto(l, DbENValorDesconto->AsCurrency());
    return l;
}

// The one path by which computed amounts reach the dataset. Without the flag, each field written
// would come back through CampoLinhaMudou as if the user had typed it. As the handler is muted,
// the totals are refreshed here.
void TCadBaixaTitulosBase::AplicaLinha() {
    aplicando_ = true;
    GravaLinhaBaixa(linha_, *cdsParcelas_);
    aplicando_ = false;
    MostraTotais();
}

// Reads the current row of the dataset rather than linha_, so it is right after scrolling too.
// With no row, both totals are computed from a default one.
void TCadBaixaTitulosBase::MostraTotais() {
    const TLinhaBaixa l = cdsParcelas_->Active() && !cdsParcelas_->IsEmpty() ? LeLinhaBaixa(*cdsParcelas_)
                                                                              : TLinhaBaixa{};
    ENTotalPagar->SetAsCurrency(TCalculoEncargos::TotalAPagar(l));
    ENSaldoResidual->SetAsCurrency(TCalculoEncargos::SaldoResidual(l));
}

// Loads the data of a single instalment. The parameters are cleared and made anew each time, as
// the dataset has to be closed before it can be opened for another key.
void TCadBaixaTitulosBase::AbreDadosTitulo(int PkParcela) {
    cdsDadosTitulo_->Close();
    cdsDadosTitulo_->Params().Clear();
    cdsDadosTitulo_->Params().CreateParam(ftInteger, u"FK_ParcPagarReceber"_s).SetAsInteger(PkParcela);
    cdsDadosTitulo_->Open();
}

// Runs when the row's instalment changes: fetches its data, copies them into the row, completes
// the header where it is blank, clears the charges and has them computed again. Without a key, or
// when nothing is found, the row is left as it is.
void TCadBaixaTitulosBase::CarregaDadosParcela() {
    if (!LinhaEmEdicao()) return;
    const int parcela = cdsParcelas_->FieldByName(u"FK_PARCELAPAGARRECEBER")->AsInteger();
    if (parcela == 0) return;
    AbreDadosTitulo(parcela);
    if (cdsDadosTitulo_->IsEmpty()) return;
    // The copy writes several fields at once; muted, it does not set off a calculation for each of
    // them on half-copied data.
    aplicando_ = true;
    CopiaDadosParcela(*cdsDadosTitulo_, *cdsParcelas_);
    // An instalment without a document type does not erase the one already picked in the row.
    if (TField* t = cdsDadosTitulo_->FindField(u"FK_TIPODOCUMENTO"_s))
        if (!t->IsNull()) CopiaCampo(t, cdsParcelas_->FindField(u"FK_TIPODOCUMENTO"_s));
    aplicando_ = false;
    if (HeaderEmEdicao()) {
        TField* tipo = cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO");
        // The header takes the type and the account of the instalment only where it has none, so a
        // choice already made stands, and of several instalments the first to bring an account
        // decides. The flag is down again here, so the handlers for these fields run as for a
        // typed value.
        if (tipo->AsInteger() == 0)
            tipo->SetAsInteger(cdsDadosTitulo_->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger());
        TField* conta = cds()->FieldByName(u"FK_CONTACORRENTE");
        const int contaParcela = cdsDadosTitulo_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
        if (conta->AsInteger() == 0 && contaParcela != 0) conta->SetAsInteger(contaParcela);
    }
    // a new instalment: its own charges, from nothing
    linha_ = LeLinhaBaixa(*cdsParcelas_);
    linha_.PERCENTUALJUROS = linha_.PERCENTUALMORA = linha_.PERCENTUALDESCONTO = 0;
    linha_.VALORJUROS = linha_.VALORMORA = linha_.VALORDESCONTO = linha_.VALORABATIMENTOS = Currency();
    linha_.JurosDigitado = linha_.MoraDigitada = linha_.DescontoDigitado = false;
    linha_.VALORBAIXA = Currency();
    linha_.TotalPagarExibido = Currency();
    // The cleared amounts must be in the dataset before the next call, because RecalculaEncargos
    // reads the row from there again and would otherwise start from the previous instalment's
    // charges.
    AplicaLinha();
    RecalculaEncargos();
}

// Computes the current row's charges from the settlement date and the instalment's rates, and
// writes them back. It acts only on a row in edit mode that has an instalment, so a caller that
// goes through saved rows must call Edit first.
void TCadBaixaTitulosBase::RecalculaEncargos() {
    if (!LinhaEmEdicao()) return;
    if (cdsParcelas_->FieldByName(u"FK_PARCELAPAGARRECEBER")->AsInteger() == 0) return;
    ConfiguraMotor();
    // the row being edited is the one the engine last saw: whether its amount paid was typed is
    // not in the dataset, so it survives the re-read
    const bool pagoDigitado = linha_.ValorPagoDigitado;
    linha_ = LeLinhaBaixa(*cdsParcelas_);
    linha_.ValorPagoDigitado = pagoDigitado;
    // Only the day counts: an instalment due on the 10th and settled on the 10th at 15:00 is not
    // late; on the 11th it is.
    const bool atraso = DateOf(motor_.DataBaixa) > DateOf(linha_.DATAVENCIMENTO);
    TTaxasParcela taxas;
    const int parcela = cdsParcelas_->FieldByName(u"FK_PARCELAPAGARRECEBER")->AsInteger();
    // The data are fetched again only when those at hand belong to another instalment, so that
    // recalculating while the user types does not query the server each time.
    if (!cdsDadosTitulo_->Active() || cdsDadosTitulo_->IsEmpty() ||
        cdsDadosTitulo_->FieldByName(u"PK")->AsInteger() != parcela)
        AbreDadosTitulo(parcela);
    // When the instalment's data are not found, the rates keep the defaults of TTaxasParcela.
    if (!cdsDadosTitulo_->IsEmpty()) taxas = TaxasDaParcela(*cdsDadosTitulo_);
    motor_.RecalculaEncargos(linha_, taxas);
    if (!GravandoParcela) HabilitaEncargos(atraso);
    AplicaLinha();
}

// Interest and late charges are open to typing on a late instalment, the discount on one that is
// not late: after this runs the two groups are never enabled together. With the detail toolbar in
// state 0 nothing is touched, so the fields stay as the toolbar left them.
void TCadBaixaTitulosBase::HabilitaEncargos(bool Atraso) {
    if (TBarDParcelasPagas->Estado == 0) return;
    for (QWidget* w : {static_cast<QWidget*>(DbENPercentualJuros), static_cast<QWidget*>(DbENValorJuros),
                       static_cast<QWidget*>(DbENPercentualMora), static_cast<QWidget*>(DbENValorMora)})
        w->setEnabled(Atraso);
    DbENPercentualDesconto->setEnabled(!Atraso);
    DbENValorDesconto->setEnabled(!Atraso);
}

// Called when the settlement date changes, since lateness, and with it the charges, depend on that
// date. A row being edited is recalculated where it stands; otherwise the rows are gone through
// one by one.
void TCadBaixaTitulosBase::RecalculaParcelasPagas() {
    if (!cdsParcelas_->Active()) return;
    if (LinhaEmEdicao()) {
        // the row being typed follows the new date; the others are recomputed once it is saved
        RecalculaEncargos();
        return;
    }
    // The loop moves the cursor, so the current row is remembered and returned to at the end,
    // provided that the bookmark is still valid.
    const TBookmark b = cdsParcelas_->GetBookmark();
    // each row enters edit here: the last row's save no longer holds the recomputation back
    GravandoParcela = false;
    for (cdsParcelas_->First(); !cdsParcelas_->Eof(); cdsParcelas_->Next()) {
        // RecalculaEncargos ignores a row that is not in edit mode, so each one is opened for edit
        // and posted around the call.
        cdsParcelas_->Edit();
        AbreDadosTitulo(cdsParcelas_->FieldByName(u"FK_PARCELAPAGARRECEBER")->AsInteger());
        RecalculaEncargos();
        cdsParcelas_->Post();
    }
    if (cdsParcelas_->BookmarkValid(b)) cdsParcelas_->GotoBookmark(b);
    TotalizaBaixa();
}

// Does nothing while a row is in edit, because its amount may still change or be cancelled; the
// row's save or delete calls this again. With the header not in edit there is nowhere to write the
// sum.
void TCadBaixaTitulosBase::TotalizaBaixa() {
    if (!HeaderEmEdicao() || LinhaEmEdicao()) return;
    const Currency total = SomaValorBaixa(*cdsParcelas_);
    TField* f = cds()->FieldByName(u"VALORPAGOBAIXA");
    // Written only when it differs, so that an unchanged total raises no change event. A null
    // amount is replaced even when the sum is 0.
    if (f->IsNull() || f->AsCurrency() != total) f->SetAsCurrency(total);
    // Called even when the total is unchanged, since the side's means of payment may depend on
    // more than the amount.
    AtualizaMeioPagamento();
}

// Three cases in order: when the título's own history is to be used nothing is set, as the first
// saved row will bring it; a configured history is set by its key; failing that, the standard text
// is written as the description.
void TCadBaixaTitulosBase::DefineHistoricoPadrao() {
    if (ConfigFinan(ChaveHistTituloNaBaixa()) == u"S"_s) return;
    const QString chave = ConfigFinan(ChaveHistoricoBaixa());
    // An empty or non-numeric setting converts to 0 and falls through to the standard text: "12"
    // selects history 12, "abc" or a blank does not.
    const int historico = chave.toInt();
    if (historico != 0) {
        cds()->FieldByName(u"FK_HISTORICOS")->SetAsInteger(historico);
        return; // the history's description follows (CampoCabecalhoMudou)
    }
    cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(HistoricoPadraoTexto());
}

// Builds the query of the instalments that can be settled: those of the company and the side, in
// the account's currency, with the document type and approval that the configuration asks for. An
// instalment already in this settlement stays offered whatever its status or open value, so that
// its row can still be shown and altered.
void TCadBaixaTitulosBase::DBLCBTitulosBeforeAtivaSelect() {
    // With no account chosen the currency stays 0, which matches títulos without a currency.
    // Account in currency 1: títulos in 1 and those without a currency, as %3 equals %8. Account
    // in currency 2: only títulos in 2.
    int moeda = 0;
    const int conta = cds()->Active() ? cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger() : 0;
    if (conta != 0) {
        auto q = CriaConsultaGenerica(u"Select FK_MOEDAS From CONTACORRENTE Where PK = :PK"_s, {{u"PK"_s, conta}});
        if (q->Abre() && !q->IsEmpty()) moeda = q->FieldByName(u"FK_MOEDAS")->AsInteger();
    }
    // A row without a document type gives 0, and the condition below then matches the títulos that
    // have none, thanks to the coalesce.
    const int tipoDocumento =
        cdsParcelas_->Active() ? cdsParcelas_->FieldByName(u"FK_TIPODOCUMENTO")->AsInteger() : 0;
    // The settlement's key feeds the "exists" part of the query, by which the instalments it
    // already pays remain in the list.
    const int baixa = cds()->Active() ? cds()->PegaPk() : 0;
    const bool aprovacao = ConfigFinan(ChaveAprovacaoTitulos()) == u"S"_s;
    const QString tipo = ConfigFinan(u"UsaTipoDocumento"_s) == u"S"_s
                             ? u" and coalesce(T.FK_TIPODOCUMENTO, 0) = %1"_s.arg(tipoDocumento)
                             : QString();
    // every value is the program's own number: the texts typed in the combo go in ClausulaLookup
    DBLCBTitulos->SetSQL(
        u"Select P.PK, P.DOCUMENTOPARCELA, P.DATAVENCIMENTO, P.VALOREMABERTOPARCELA, E.NOME, "
        "P.FK_TITULOPAGARRECEBER From PARCPAGARRECEBER P "
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER "
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES "
        "join PROC_STATUSATUALPARCTITULO(P.PK) SA on 1 = 1 "
        "Where T.FK_EMPRESAS = %1 and T.PAGARRECEBER = '%2' and (coalesce(T.FK_MOEDAS, 0) = %3 or "
        "(T.FK_MOEDAS is null and %3 = %8)) %4"
        "<< and ((coalesce(SA.FK_STATUS, 0) not in (7, 8, 9, 11) and coalesce(P.VALOREMABERTOPARCELA, 0) <> 0 %5) "
        "or exists (select 1 from PARCELASPAGASBAIXA X where X.FK_PARCELAPAGARRECEBER = P.PK "
        "and X.FK_BAIXAPAGARRECEBER = %6))%7 >> and ClausulaLookup"_s.arg(EmpresaAtual())
            .arg(lado_)
            .arg(moeda)
            .arg(aprovacao ? u" and P.APROVADO = 'S' "_s : QString())
            .arg(CondicaoTitulosLado())
            .arg(baixa)
            .arg(tipo)
            .arg(kMoedaNacional));
}

// True means that the change may go on, which is also the answer when there is no row to check.
// The count of later settlements comes with the row itself, so no query is made; the message is
// the caller's.
bool TCadBaixaTitulosBase::VerificaBaixaPosteriorLinha(const QString& Mensagem_) {
    if (!cdsParcelas_->Active() || cdsParcelas_->IsEmpty()) return true;
    TField* q = cdsParcelas_->FindField(u"QTDEPARCPOSTERIORES"_s);
    if (q && q->AsInteger() != 0) {
        Mensagem(Mensagem_, 1);
        return false;
    }
    return true;
}

// Types 1, 5, 6 and 15 make the account obligatory; type 11 disables its field. It must be called
// after the type changes and on entering edit mode, as the toolbar may have enabled the field
// meanwhile.
void TCadBaixaTitulosBase::TipoPagamentoExibido() {
    const int tipo = cds()->Active() ? cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger() : 0;
    DbLCBContaDebitada->Corvane()->Obrigatorio = tipo == 1 || tipo == 5 || tipo == 6 || tipo == 15;
    // Touched only in edit mode; otherwise browsing a record would enable a field that is closed
    // for typing.
    if (HeaderEmEdicao()) DbLCBContaDebitada->SetEnabled(tipo != 11);
}

void TCadBaixaTitulosBase::MostraConta() {
    const int conta = cds()->Active() ? cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger() : 0;
    // Cleared before anything can fail, so that no branch or bank of the previous account remains
    // beside the new one when the query finds nothing or cannot run.
    ECAgencia->clear();
    ECBanco->clear();
    if (conta == 0 || !Ambiente || !Ambiente->RemoteServer) return;
    auto q = CriaConsultaGenerica(
        u"Select A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO From CONTACORRENTE C left join AGENCIAS A on "
        "A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS Where C.PK = :PK"_s,
        {{u"PK"_s, conta}});
    // These texts are only for display, so an error in the query leaves them blank and does not
    // stop the user from moving between records.
    try {
        if (!q->Abre() || q->IsEmpty()) return;
    } catch (const std::exception&) {
        return;
    }
    ECAgencia->setText(q->FieldByName(u"NOMEAGENCIA")->AsString());
    const QString banco = q->FieldByName(u"DESCRICAO")->AsString();
    const QString codigo = q->FieldByName(u"CODIGOBANCO")->AsString();
    // Payables show the code before the name when there is one: code 999 and name "Banco X" give
    // "999 - Banco X". Receivables show "Banco X".
    ECBanco->setText(lado_ == u'P' && !codigo.isEmpty() ? codigo + u" - "_s + banco : banco);
}

// Reacts to the header. A null field is another record, for which the reference values are renewed
// and the displays refreshed without computing anything; a named field leads to the action for
// that field alone.
void TCadBaixaTitulosBase::CampoCabecalhoMudou(TField* f) {
    if (aplicando_) return;
    if (!f) {
        // another record: its date is the one a change is measured from
        TField* d = cds()->FindField(u"DATABAIXA"_s);
        dataAnterior_ = d && !d->IsNull() ? d->AsDateTime() : DataVazia;
        TField* h = cds()->FindField(u"FK_HISTORICOS"_s);
        historicoAnterior_ = h ? h->AsInteger() : 0;
        MostraConta();
        MostraTotais();
        return;
    }
    const QString nome = f->FieldName().toUpper();
    if (nome == u"DATABAIXA"_s) {
        const TDateTime nova = f->IsNull() ? DataVazia : f->AsDateTime();
        // Compares days, not times: moving from 10 May to 12 May recalculates the rows, while
        // another hour on 10 May does not. A date with nothing to be measured from is not a
        // change.
        const bool mudou = dataAnterior_ != DataVazia && DateOf(nova) != DateOf(dataAnterior_);
        // Stored before the recalculation, so that an event raised during it already finds the new
        // date as the reference.
        dataAnterior_ = nova;
        if (mudou && HeaderEmEdicao() && nova != DataVazia) RecalculaParcelasPagas();
        if (HeaderEmEdicao()) AtualizaMeioPagamento();
    } else if (nome == u"FK_TIPOPAGAMENTORECEBIMENTO"_s) {
        TipoPagamentoExibido();
    } else if (nome == u"FK_CONTACORRENTE"_s) {
        MostraConta();
    } else if (nome == u"FK_HISTORICOS"_s) {
        const int h = f->AsInteger();
        // The description follows the history only when the key really changes; without the
        // comparison, a repeated event would overwrite a description the user has since edited by
        // hand. It also explains why nothing is copied when a record is merely shown.
        if (HeaderEmEdicao() && h != historicoAnterior_ && h != 0) {
            auto q = CriaConsultaGenerica(u"Select DESCRICAO From HISTORICO Where PK = :PK"_s, {{u"PK"_s, h}});
            if (q->Abre() && !q->IsEmpty()) {
                const QString d = q->FieldByName(u"DESCRICAO")->AsString();
                // A history with a blank description leaves the text already in the settlement.
                if (!d.trimmed().isEmpty()) cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(d);
            }
        }
        // Kept up to date outside edit mode as well, so that the next comparison is made with the
        // key last seen.
        historicoAnterior_ = h;
    }
}

// Reacts to the paid row. A null field means another row or a saved one, and linha_ is read
// afresh; a changed instalment reloads everything; any other field goes to the engine, which
// adjusts the amounts that depend on it.
void TCadBaixaTitulosBase::CampoLinhaMudou(TField* f) {
    if (aplicando_) return;
    if (!f) {
        // another row (or the row saved): its amounts are what the engine starts from
        if (cdsParcelas_->Active() && !cdsParcelas_->IsEmpty()) linha_ = LeLinhaBaixa(*cdsParcelas_);
        MostraTotais();
        return;
    }
    // Field events of a row that is only being shown must not start a calculation that writes to
    // it.
    if (!LinhaEmEdicao()) return;
    const QString nome = f->FieldName().toUpper();
    if (nome == u"FK_PARCELAPAGARRECEBER"_s) {
        CarregaDadosParcela();
        return;
    }
    // The document type takes no part in the amounts; it only narrows the next search of
    // instalments.
    if (nome == u"FK_TIPODOCUMENTO"_s) return;
    ConfiguraMotor();
    // During a save the full settlement mark may change without the user having touched it;
    // recalculating then would alter amounts that have just been checked.
    if (nome == u"BAIXATOTAL"_s && GravandoParcela) return;
    // A false result means there is nothing to write back, and the row stays as typed. Otherwise
    // linha_ now holds the amounts that follow from the change, and they are written together.
    if (!AplicaCampoLinhaBaixa(motor_, linha_, f)) return;
    AplicaLinha();
}
