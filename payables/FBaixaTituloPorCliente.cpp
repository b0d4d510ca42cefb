/*
 * Receives one amount from a customer and spreads it over the instalments marked in the caller's
 * dataset, with the discount, means of payment and settlement rows that go with it.
 * AbreBaixaTituloPorCliente builds the dialog, and Inicia must open and append the settlement
 * header before it is shown. While the user types, change handlers keep the header and the cheque
 * or card datasets in step with the edits. Confirma then distributes the amount, rewrites the
 * rows, posts the nested datasets and saves through the header. ajustando_ is shared by nearly all
 * of this: while it is set, most handlers ignore writes made by the code itself.
 */
#include "payables/FBaixaTituloPorCliente.h"

#include "framework/LibAberturas.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFormatoExibicao.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastroBase.h"
#include "components/LibCadastrosBancarios.h"
#include "payables/CamposDataSet.h"
#include "payables/FCadBaixaTitulosReceber.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Without Ambiente the company is 0, so the lookup texts and parameters built from it still get a
// number.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

// These edits have no data source: what is typed in them reaches the header only when
// AtualizaValorPagoBaixa copies it.
TCvEditNum* EditValor(QWidget* pai, const QString& nome, const QString& picture = u"9.999.999.999,99"_s) {
    auto* e = new TCvEditNum(pai);
    e->setObjectName(nome);
    e->SetPicture(picture);
    // every amount and rate of a receipt is received, never given back: no minus sign
    e->SetAceitaNegativos(false);
    return e;
}

// Acts only on a dataset in browse state, so a row already being inserted or edited keeps its
// pending values. An empty dataset is left alone, having no row to change.
void EditaSePreciso(TClientDataSet& ds) {
    if (ds.Active() && !ds.IsEmpty() && ds.State() == dsBrowse) ds.Edit();
}

} // namespace

// Builds the controls and the wiring but opens no dataset. The data sources point at closed
// datasets until Inicia runs, so handlers that can fire earlier must first test for an open
// dataset or an edit state.
TBaixaTitulosPorCliente::TBaixaTitulosPorCliente(QWidget* owner, int PkCliente, const QString& NomeCliente,
                                                 TClientDataSet& Titulos, Currency TotalSelecionado)
    : QDialog(owner), pkCliente_(PkCliente), nomeCliente_(NomeCliente), titulos_(Titulos),
      totalSelecionado_(TotalSelecionado) {
    setObjectName(u"BaixaTitulosPorCliente"_s);
    setWindowTitle(u"Baixa de Títulos por Cliente"_s);
    conexao_ = ConexaoModulo(u"DMCadBaixaTitulosReceber"_s);
    cdsBaixa_ = std::make_unique<TCvClientDataSet>(u"cdsBaixaTituloReceber"_s, this);
    cdsBaixa_->SetRemoteServer(conexao_.get());
    cdsBaixa_->SetProviderName(u"dspCadBaixaTitulosReceber"_s);
    cdsBaixa_->IgnoraTipoSelect = true;
    // Only the header has a server and a provider. This dataset and the four after it are attached
    // to the header's nested fields in Inicia, which is why saving the header is enough.
    cdsLinhas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasPagasBaixa"_s, this);
    cdsCheque_ = std::make_unique<TCvClientDataSet>(u"cdsControleCheque"_s, this);
    cdsHistCheque_ = std::make_unique<TCvClientDataSet>(u"cdsHistoricoCheque"_s, this);
    cdsCartao_ = std::make_unique<TCvClientDataSet>(u"cdsControleCartao"_s, this);
    cdsParcCartao_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasControleCartao"_s, this);
    fonteBaixa_ = new TDataSource(this);
    fonteBaixa_->SetDataSet(cdsBaixa_.get());
    fonteCheque_ = new TDataSource(this);
    fonteCheque_->SetDataSet(cdsCheque_.get());
    fonteCartao_ = new TDataSource(this);
    fonteCartao_->SetDataSet(cdsCartao_.get());

    auto* v = new QVBoxLayout(this);
    auto* cab = new QFormLayout;
    v->addLayout(cab);
    TCamposCadastro b(this, cab, fonteBaixa_);
    DbEDDataBaixa =
        b.Campo<TCvDbEditDate>(u"DbEDDataBaixa"_s, {}, u"DATABAIXA"_s, u"Data Pagamento"_s, Obrigatorio);
    // The header stores the PK of the kind while the user sees CODIGO, so the kind numbers
    // compared throughout this code are PKs, not the code on screen.
    DbLCBTipoRecebimento = new TCvDbLookupComboBox(this);
    DbLCBTipoRecebimento->setObjectName(u"DbLCBTipoRecebimento"_s);
    DbLCBTipoRecebimento->SetKeyField(u"PK"_s);
    DbLCBTipoRecebimento->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBTipoRecebimento->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoRecebimento->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBTipoRecebimento->ListFieldDisplay = u"Código;Descrição"_s;
    DbLCBTipoRecebimento->SetBotaoAdicional(false);
    DbLCBTipoRecebimento->SetDataSource(fonteBaixa_);
    DbLCBTipoRecebimento->SetDataField(u"FK_TIPOPAGAMENTORECEBIMENTO"_s);
    DbLCBTipoRecebimento->Corvane()->Obrigatorio = true;
    cab->addRow(u"Tipo Recebimento"_s, DbLCBTipoRecebimento);
    DbLCBContaDebitada = CriaLookupBancario(
        this,
        {u"DbLCBContaDebitada"_s,
         u"Select C.PK, C.CONTACORRENTE, A.CODIGOAGENCIA, B.CODIGOBANCO || ' - ' || B.DESCRICAO as BANCO "
         "From CONTACORRENTE C left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = "
         "A.FK_BANCOS Where C.ATIVO = 'S' and C.FK_EMPRESAS = %1 and ClausulaLookup"_s.arg(EmpresaAtual()),
         u"C"_s,
         u"PK"_s,
         u"CONTACORRENTE"_s,
         {},
         u"C.CONTACORRENTE;A.CODIGOAGENCIA;BANCO"_s,
         u"Conta;Agência;Banco"_s},
        fonteBaixa_, u"FK_CONTACORRENTE"_s);
    DbLCBContaDebitada->SetBotaoAdicional(true);
    // The registration opens at the account now in the header. An invalid answer sets the key to
    // 0.
    DbLCBContaDebitada->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadContaCorrente"_s, this,
                                           {cdsBaixa_->FieldByName(u"FK_CONTACORRENTE")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    cab->addRow(u"Conta"_s, DbLCBContaDebitada);
    DbENValorReceber = EditValor(this, u"DbENValorReceber"_s);
    cab->addRow(u"Valor Pago"_s, DbENValorReceber);
    auto* desconto = new QHBoxLayout;
    // Of the two discount edits only the amount counts: ValorDesconto reads this one, and the rate
    // beside it merely calculates it. A discount set from elsewhere has to be written here.
    ENValorDesconto = EditValor(this, u"ENValorDesconto"_s);
    ENPercDesconto = EditValor(this, u"ENPercDesconto"_s, u"999,99"_s);
    desconto->addWidget(ENValorDesconto);
    desconto->addWidget(ENPercDesconto);
    cab->addRow(u"Valor Desconto / % Desc."_s, desconto);
    TCamposCadastro h(this, cab, fonteBaixa_);
    DbECDescricaoHistorico = h.Campo<TCvDbEditChar>(u"DbECDescricaoHistorico"_s, {}, u"DESCRICAOHISTORICO"_s,
                                                    u"Histórico"_s, Obrigatorio);

    // One page per payment group. TipoExibido picks the page by pointer and not by index, so the
    // order in which the pages are added does not matter.
    PCGrupos = new QStackedWidget(this);
    PCGrupos->setObjectName(u"PCGrupos"_s);
    v->addWidget(PCGrupos);
    GBComplemento = new QGroupBox(u"Complemento"_s, PCGrupos);
    GBComplemento->setObjectName(u"GBComplemento"_s);
    GBDinheiro = new QGroupBox(u"Dinheiro"_s, PCGrupos);
    GBDinheiro->setObjectName(u"GBDinheiro"_s);
    auto* fd = new QFormLayout(GBDinheiro);
    ENValorRecebidoGrande = EditValor(GBDinheiro, u"ENValorRecebidoGrande"_s);
    ENValorRecebidoGrande->Corvane()->Obrigatorio = true;
    fd->addRow(u"VALOR RECEBIDO"_s, ENValorRecebidoGrande);
    // The change is a result, so it takes neither typing nor focus; ValorRecebidoAlterado fills
    // it.
    ENTroco = EditValor(GBDinheiro, u"ENTroco"_s);
    ENTroco->setReadOnly(true);
    ENTroco->setFocusPolicy(Qt::NoFocus);
    fd->addRow(u"TROCO"_s, ENTroco);

    GBCheque = new QGroupBox(u"Cheque"_s, PCGrupos);
    GBCheque->setObjectName(u"GBCheque"_s);
    auto* fc = new QFormLayout(GBCheque);
    DBLCBBancoCheque = CriaLookupBancario(
        GBCheque,
        {u"DBLCBBancoCheque"_s,
         u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s, u"B"_s, u"PK"_s,
         u"CODIGOBANCO"_s, u"DESCRICAO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s, u"Código;Banco"_s},
        fonteCheque_, u"FK_BANCOS"_s);
    DBLCBBancoCheque->Corvane()->Obrigatorio = true;
    fc->addRow(u"Banco"_s, DBLCBBancoCheque);
    // The emitter is optional, unlike the bank: when it is left empty PreencheChequeCliente puts
    // the customer there. The coalesce keeps entities whose DESPESA is null, which a plain
    // comparison with 'S' would drop.
    DBLCBEmitente =
        CriaLookupBancario(GBCheque,
                           {u"DBLCBEmitente"_s,
                            u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = %1 or "
                            u"E.FK_GRUPOEMPRESAS = %2) "
                            "and coalesce(E.DESPESA, 'N') <> 'S' and ClausulaLookup"_s.arg(EmpresaAtual())
                                .arg(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
                            u"E"_s, u"PK"_s, u"CODIGO"_s, u"NOME"_s, u"E.CODIGO;E.NOME"_s, u"Código;Nome"_s},
                           fonteCheque_, u"FK_ENTIDADES"_s);
    fc->addRow(u"Cód. Emitente"_s, DBLCBEmitente);
    TCamposCadastro ch(GBCheque, fc, fonteCheque_);
    // clang-format off
    DBECNumeroCheque  = ch.Campo<TCvDbEditChar>(u"DBECNumeroCheque"_s,  {}, u"CHEQUE"_s,           u"Nº Cheque"_s, Obrigatorio);
    DBECAgencia       = ch.Campo<TCvDbEditChar>(u"DBECAgencia"_s,       {}, u"AGENCIA"_s,          u"Agência"_s,   Obrigatorio);
    DBECConta         = ch.Campo<TCvDbEditChar>(u"DBECConta"_s,         {}, u"CONTA"_s,            u"Conta"_s,     Obrigatorio);
    DBECEmitente      = ch.Campo<TCvDbEditChar>(u"DBECEmitente"_s,      {}, u"EMITENTE"_s,         u"Emitente"_s,  Obrigatorio);
    DBEDEmissaoCheque = ch.Campo<TCvDbEditDate>(u"DBEDEmissaoCheque"_s, {}, u"DATAEMISSAO"_s,      u"Emissão"_s,   Obrigatorio);
    DBEDBomPara       = ch.Campo<TCvDbEditDate>(u"DBEDBomPara"_s,       {}, u"DATAPARADEPOSITO"_s, u"Bom Para"_s,  Obrigatorio);
    // clang-format on
    ECObservacao = new QLineEdit(GBCheque);
    ECObservacao->setObjectName(u"ECObservacao"_s);
    fc->addRow(u"Observação"_s, ECObservacao);

    GBCartao = new QGroupBox(u"Cartão de Débito/Crédito"_s, PCGrupos);
    GBCartao->setObjectName(u"GBCartao"_s);
    auto* fk = new QFormLayout(GBCartao);
    DBLCBAdmCartao = CriaLookupBancario(
        GBCartao,
        {u"DBLCBAdmCartao"_s,
         u"Select A.PK, A.CODADMCARTAO, A.APELIDO From ADMCARTAOCREDITO A Where (A.FK_EMPRESAS = %1 or "
         "A.FK_GRUPOEMPRESAS = %2) and ClausulaLookup"_s.arg(EmpresaAtual())
             .arg(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
         u"A"_s, u"PK"_s, u"CODADMCARTAO"_s, u"APELIDO"_s, u"A.CODADMCARTAO;A.APELIDO"_s, u"Código;Nome;"_s},
        fonteCartao_, u"FK_ADMCARTAOCREDITO"_s);
    DBLCBAdmCartao->Corvane()->Obrigatorio = true;
    // The kind can change while the dialog is open, so the query is rebuilt at this point rather
    // than fixed once at construction, when no kind is known yet.
    DBLCBAdmCartao->OnBeforeAtivaSelect = [this](QObject*) {
        // administrators that take the card of the kind: credit for kind 3, debit otherwise
        DBLCBAdmCartao->SetSQL(
            u"Select A.PK, A.CODADMCARTAO, A.APELIDO From ADMCARTAOCREDITO A Where (A.FK_EMPRESAS = %1 or "
            "A.FK_GRUPOEMPRESAS = %2) and %3 = 'S' and ClausulaLookup"_s.arg(EmpresaAtual())
                .arg(Ambiente ? Ambiente->PkGrupoEmpresas : 0)
                .arg(Tipo() == 3 ? u"A.CARTAOCREDITO"_s : u"A.CARTAODEBITO"_s));
    };
    fk->addRow(u"Administradora"_s, DBLCBAdmCartao);
    TCamposCadastro k(GBCartao, fk, fonteCartao_);
    DBENParcelas =
        k.Campo<TCvDbEditNum>(u"DBENParcelas"_s, u"99"_s, u"NUMEROPARCELAS"_s, u"Parcelas"_s, Obrigatorio);
    DBCBPelaAdministradora = k.Campo<TCvDbCheckBox>(u"DBCBPelaAdministradora"_s, {},
                                                    u"PARCPELAADMINISTRADORA"_s, u"Pela Administradora"_s);

    GBCredito = new QGroupBox(u"Crédito"_s, PCGrupos);
    GBCredito->setObjectName(u"GBCredito"_s);
    auto* fr = new QFormLayout(GBCredito);
    DBLCBCredito = new QComboBox(GBCredito);
    DBLCBCredito->setObjectName(u"DBLCBCredito"_s);
    // the list in columns; the combo shows the code
    auto* lista = new QTableView(DBLCBCredito);
    lista->setObjectName(u"ListaCreditos"_s);
    lista->verticalHeader()->hide();
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setMinimumWidth(420);
    DBLCBCredito->setView(lista);
    fr->addRow(u"Crédito"_s, DBLCBCredito);
    for (QGroupBox* g : {GBComplemento, GBDinheiro, GBCheque, GBCartao, GBCredito})
        PCGrupos->addWidget(g);

    auto* bs = new QHBoxLayout;
    bs->addStretch(1);
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    bs->addWidget(BtnConfirma);
    bs->addWidget(BtnCancela);
    v->addLayout(bs);

    // meio_ works on these same dataset objects through plain pointers. The dialog owns them, so
    // they must not be replaced after this point without setting the pointers again.
    meio_.Baixa = cdsBaixa_.get();
    meio_.Cheque = cdsCheque_.get();
    meio_.HistoricoCheque = cdsHistCheque_.get();
    meio_.Cartao = cdsCartao_.get();
    meio_.ParcelasCartao = cdsParcCartao_.get();
    PreparaMeioPagamento(meio_);

    // The limit itself is accepted: with 500,00 selected, 500,00 passes and 500,01 is refused.
    // ValorPago rounds to the cent before the comparison.
    DbENValorReceber->SetOnValida([this](QObject*, bool& lValido) {
        if (ValorPago() <= totalSelecionado_) return;
        Mensagem(u"Valor a receber não pode ser maior que o valor pendente."_s, 1);
        lValido = false;
    });
    // Shared by the amount and the rate. A discount equal to the amount is accepted and leaves a
    // net of 0,00; for 100,00 a discount of 100,01 is refused.
    const auto validaDesconto = [this](QObject*, bool& lValido) {
        if (ValorDesconto() <= ValorPago()) return;
        Mensagem(u"Valor do desconto não pode ser maior que o valor a receber"_s, 1);
        lValido = false;
    };
    ENValorDesconto->SetOnValida(validaDesconto);
    // The rate has its own ceiling, tested first so that the user reads the message about the
    // percentage; the common check on the amount follows.
    ENPercDesconto->SetOnValida([this, validaDesconto](QObject* Sender, bool& lValido) {
        if (ENPercDesconto->AsCurrency() > Currency(100)) {
            Mensagem(u"Desconto não pode ser maior que 100%"_s, 1);
            lValido = false;
            return;
        }
        validaDesconto(Sender, lValido);
    });
    // The cash handed over must cover the net amount: for 100,00 with a discount of 10,00, 90,00
    // is enough and 89,99 is refused.
    ENValorRecebidoGrande->SetOnValida([this](QObject*, bool& lValido) {
        if (ENValorRecebidoGrande->AsCurrency() >= ValorPago() - ValorDesconto()) return;
        Mensagem(u"O valor recebido não pode ser inferior ao valor a pagar."_s, 1);
        lValido = false;
    });
    // "Valor Pago", the discount amount and its rate act on what depends on them only when the
    // field left was changed: the focus passing through keeps what was typed elsewhere (the
    // other discount field, a post-dated cheque's dates).
    const auto mudou = [](const TCvEditNum* e) { return e->AsFloat() != e->ValorAnterior; };
    connect(DbENValorReceber, &QLineEdit::editingFinished, this, [this, mudou] {
        if (mudou(DbENValorReceber)) ValorPagoAlterado();
    });
    connect(ENValorDesconto, &QLineEdit::editingFinished, this, [this, mudou] {
        if (mudou(ENValorDesconto)) DescontoAlterado();
    });
    // With a discount of 15,00 typed and the rate back at 0,00, recalculating on a mere pass
    // through this field would turn the 15,00 into 0,00. The unchanged case therefore only brings
    // the header up to date.
    connect(ENPercDesconto, &QLineEdit::editingFinished, this, [this, mudou] {
        if (mudou(ENPercDesconto))
            PercentualAlterado();
        else
            AtualizaValorPagoBaixa();
    });
    // QLineEdit has no signal for gaining focus, so eventFilter watches for it and proposes the
    // amount at that moment.
    ENValorRecebidoGrande->installEventFilter(this);
    connect(ENValorRecebidoGrande, &QLineEdit::editingFinished, this, [this] { ValorRecebidoAlterado(); });
    connect(DBLCBCredito, &QComboBox::currentIndexChanged, this, [this] { CreditoEscolhido(); });
    // A change without a field concerns the whole record and is ignored. Writes made under
    // ajustando_ are skipped too; code that sets the kind or the date that way has to call the
    // follow-up itself, as Inicia does with TipoExibido.
    connect(fonteBaixa_, &TDataSource::DataChange, this, [this](TField* c) {
        if (!c || ajustando_) return;
        const QString n = c->FieldName().toUpper();
        if (n == u"FK_TIPOPAGAMENTORECEBIMENTO"_s) TipoExibido();
        if (n == u"DATABAIXA"_s) DataAlterada();
    });
    connect(fonteCartao_, &TDataSource::DataChange, this, [this](TField* c) {
        if (!c || ajustando_ || !cdsCartao_->EmEdicao()) return;
        const QString n = c->FieldName().toUpper();
        if (n == u"NUMEROPARCELAS"_s) {
            // A single instalment leaves nothing for the administrator to split, so the check box
            // is locked and its field goes back to N. This happens before PreencheCartaoCliente
            // below, which then works with the corrected value.
            const bool varias = c->AsInteger() != 1;
            DBCBPelaAdministradora->setEnabled(varias);
            if (!varias && cdsCartao_->FieldByName(u"PARCPELAADMINISTRADORA")->AsString() != u"N"_s)
                cdsCartao_->FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"N"_s);
        }
        if (n == u"FK_ADMCARTAOCREDITO"_s || n == u"NUMEROPARCELAS"_s || n == u"PARCPELAADMINISTRADORA"_s)
            PreencheCartaoCliente();
    });
    // the cheque's emission date is the date of its "Entrada" row
    connect(fonteCheque_, &TDataSource::DataChange, this, [this](TField* c) {
        // ajustando_ is not tested here, unlike in the other handlers: the emission dates written
        // by PreencheChequeCliente and DataAlterada must reach the history row as well. That row
        // has to be in edit already, since this handler does not open it.
        if (!c || c->FieldName().toUpper() != u"DATAEMISSAO"_s || c->IsNull() || !cdsHistCheque_->Active() ||
            !cdsHistCheque_->EmEdicao())
            return;
        cdsHistCheque_->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(c->AsDateTime());
    });
    // the emitter chosen names the cheque: a third party's cheque carries its emitter's name
    connect(fonteCheque_, &TDataSource::DataChange, this, [this](TField* c) {
        // Cleared emitters (0) are ignored, so the name already on the cheque stays. When
        // PreencheChequeCliente puts the customer in, ajustando_ is set and this query is skipped,
        // because the customer's name is at hand there.
        if (!c || ajustando_ || !cdsCheque_->EmEdicao() || c->FieldName().toUpper() != u"FK_ENTIDADES"_s ||
            c->AsInteger() == 0)
            return;
        auto q =
            CriaConsultaGenerica(u"Select NOME From ENTIDADES Where PK = :PK"_s, {{u"PK"_s, c->AsInteger()}});
        if (q->Abre() && !q->IsEmpty())
            cdsCheque_->FieldByName(u"EMITENTE")->SetAsString(q->FieldByName(u"NOME")->AsString().left(40));
    });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { reject(); });
    resize(720, 560);
}

// The data sources and the combo are child widgets or objects, destroyed only after the datasets
// held by this class. Without the disconnects, a signal raised during the teardown would run a
// handler on datasets that are closing or already gone.
TBaixaTitulosPorCliente::~TBaixaTitulosPorCliente() {
    for (TDataSource* f : {fonteBaixa_, fonteCheque_, fonteCartao_})
        disconnect(f, nullptr, this, nullptr);
    disconnect(DBLCBCredito, nullptr, this, nullptr);
    // Nested datasets let go of their field from the innermost outwards, and all of them before
    // the header closes, because those fields belong to the dataset above.
    cdsParcCartao_->SetDataSetField(nullptr);
    cdsCartao_->SetDataSetField(nullptr);
    cdsHistCheque_->SetDataSetField(nullptr);
    cdsCheque_->SetDataSetField(nullptr);
    cdsLinhas_->SetDataSetField(nullptr);
    cdsBaixa_->Close();
}

// Gives 0 while the header is closed, so callers can compare the kind without testing for an open
// dataset. No branch in this code treats 0 as a kind of its own.
int TBaixaTitulosPorCliente::Tipo() const {
    return cdsBaixa_->Active() ? InteiroCampo(*cdsBaixa_, u"FK_TIPOPAGAMENTORECEBIMENTO") : 0;
}

// Rounded to the cent, like the discount below, so every limit and difference is worked out on the
// two decimals the user sees and not on hidden fractions.
Currency TBaixaTitulosPorCliente::ValorPago() const {
    return Arredonda2(DbENValorReceber->AsCurrency());
}

Currency TBaixaTitulosPorCliente::ValorDesconto() const {
    return Arredonda2(ENValorDesconto->AsCurrency());
}

void TBaixaTitulosPorCliente::PreencheCreditos() {
    // the sale returns of the company with a balance: "Código;Data;Saldo;Cliente;", an empty first
    // line for none
    auto* m = new QStandardItemModel(0, 4, DBLCBCredito);
    m->setHorizontalHeaderLabels({u"Código"_s, u"Data"_s, u"Saldo"_s, u"Cliente"_s});
    const auto linha = [m](int pk, const QStringList& textos) {
        QList<QStandardItem*> itens;
        for (const QString& t : textos)
            itens << new QStandardItem(t);
        // The key travels as user data on the first column, the one the combo displays. A line
        // with key 0 means that no credit is chosen, and Valida refuses it for kind 11.
        itens[0]->setData(pk, Qt::UserRole);
        itens[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m->appendRow(itens);
    };
    linha(0, {QString(), QString(), QString(), QString()});
    auto q = CriaConsultaGenerica(
        u"select D.PK, D.CODIGO, D.DATA, D.SALDO, E.NOME\n"
        "from DEVOLUCAOVENDA D left join ENTIDADES E on E.PK = D.FK_ENTIDADES\n"
        "where D.FK_EMPRESAS = :EMPRESA and D.SALDO > 0 and coalesce(D.CANCELADO, 'N') = 'N'\n"
        "order by D.CODIGO, D.PK"_s,
        {{u"EMPRESA"_s, EmpresaAtual()}});
    // If the query fails the list keeps just its empty line and the dialog still opens. The
    // balances are those of this moment; CreditoEscolhido reads the chosen one again.
    if (q->Abre())
        for (q->First(); !q->Eof(); q->Next()) {
            TField* data = q->FieldByName(u"DATA"_s);
            linha(q->FieldByName(u"PK"_s)->AsInteger(),
                  {q->FieldByName(u"CODIGO"_s)->AsString(),
                   data->IsNull() ? QString() : FormataDataExibicao(data->AsDateTime(), u"dd/mm/yyyy"_s),
                   FormataNumeroExibicao(q->FieldByName(u"SALDO"_s)->AsCurrency(), QString::fromUtf16(kFormatoDinheiro)),
                   q->FieldByName(u"NOME"_s)->AsString()});
        }
    // Setting the model makes the combo select its first line and so calls CreditoEscolhido. That
    // call returns at once, because Inicia fills the list before the header is in edit.
    DBLCBCredito->setModel(m);
    DBLCBCredito->setModelColumn(0);
    if (auto* v = qobject_cast<QTableView*>(DBLCBCredito->view())) v->resizeColumnsToContents();
}

// Must run once before the dialog is shown. It returns false, after showing the message, when the
// header cannot be opened; nothing has been appended then.
bool TBaixaTitulosPorCliente::Inicia() {
    if (DMLumetra) {
        DMLumetra->cdsTipoPagamentoRecebimento->Abre();
        DbLCBTipoRecebimento->SetCDSExplicito(DMLumetra->cdsTipoPagamentoRecebimento);
    }
    DbLCBTipoRecebimento->Filtro = u"UsaNaBaixaReceber = 'S'"_s;
    PreencheCreditos();
    TCvClientDataSet& b = *cdsBaixa_;
    b.Close();
    PreparaParametros(b);
    // Asking for key -1 brings no existing settlement, just an empty dataset with its structure,
    // to which the new header is appended.
    DefineParametroCiclo(b, ftInteger, u"PK"_s, -1);
    DefineParametroCiclo(b, ftInteger, u"FK_EMPRESAS"_s, EmpresaAtual());
    try {
        b.Open();
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // The fields exist only once the header is open, and the history and card instalments hang
    // from fields of the cheque and the card, so each parent is attached before its child.
    cdsLinhas_->SetDataSetField(b.FieldByName(u"QParcelasPagas"_s));
    cdsCheque_->SetDataSetField(b.FieldByName(u"QControleCheques"_s));
    cdsHistCheque_->SetDataSetField(cdsCheque_->FieldByName(u"QHistoricoCheque"_s));
    cdsCartao_->SetDataSetField(b.FieldByName(u"QControleCartao"_s));
    cdsParcCartao_->SetDataSetField(cdsCartao_->FieldByName(u"QParcelasControleCartao"_s));
    // The initial values are written with the handlers silenced. Otherwise the date would start
    // DataAlterada on a half-filled header; TipoExibido at the end does the work once, with
    // everything in place.
    ajustando_ = true;
    b.Append();
    // The key is taken now and not at saving time, because Confirma copies it into each settlement
    // row. Cancelling the dialog just leaves a gap in the generator's numbers.
    b.FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_BaixaPagarReceber"_s));
    b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(EmpresaAtual());
    if (Ambiente) b.FieldByName(u"FK_USUARIO")->SetAsInteger(Ambiente->PkUsuario);
    b.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"N"_s);
    b.FieldByName(u"PAGARRECEBER")->SetAsString(u"R"_s);
    if (titulos_.Active() && !titulos_.IsEmpty())
        b.FieldByName(u"DESCRICAOHISTORICO")
            ->SetAsString(titulos_.FieldByName(u"DESCRICAOHISTORICO")->AsString());
    b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(totalSelecionado_);
    b.FieldByName(u"DATABAIXA")->SetAsDateTime(Date());
    ajustando_ = false;
    // Keeps the reference day equal to the header's, so that DataAlterada reacts only when the
    // user moves to another day.
    dataAnterior_ = Date();
    DbENValorReceber->SetAsCurrency(totalSelecionado_);
    PCGrupos->setCurrentWidget(GBComplemento);
    // Has to come after ajustando_ is lowered and with the header in edit: AjustaMeioRecebimento,
    // which it calls last, returns without doing anything otherwise.
    TipoExibido();
    return true;
}

// The header holds the net amount: 500,00 paid with a discount of 50,00 gives 450,00. It is
// written only when it differs, to avoid needless change signals; the null test lets a net of 0,00
// replace an empty field.
void TBaixaTitulosPorCliente::AtualizaValorPagoBaixa() {
    if (!cdsBaixa_->EmEdicao()) return;
    const Currency v = ValorPago() - ValorDesconto();
    if (ValorCampo(*cdsBaixa_, u"VALORPAGOBAIXA") != v || cdsBaixa_->FieldByName(u"VALORPAGOBAIXA")->IsNull())
        cdsBaixa_->FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(v);
}

// The header goes first because the cheque takes its value from VALORPAGOBAIXA. In the reverse
// order it would carry the previous amount.
void TBaixaTitulosPorCliente::ValorPagoAlterado() {
    AtualizaValorPagoBaixa();
    AjustaMeioRecebimento();
}

// A typed amount clears the rate, so the two edits never show a pair that does not match. Setting
// the rate from code raises no editingFinished, so PercentualAlterado does not answer and wipe the
// amount.
void TBaixaTitulosPorCliente::DescontoAlterado() {
    ENPercDesconto->SetAsCurrency(Currency());
    AtualizaValorPagoBaixa();
    AjustaMeioRecebimento();
}

// For 200,00 at 12,50% the discount becomes 25,00 and the header 175,00. The result goes into the
// amount edit, the one ValorDesconto reads, and the rate stays visible beside it.
void TBaixaTitulosPorCliente::PercentualAlterado() {
    // the rate (two decimals) gives the amount, rounded to the cent
    const TTaxa taxa = Arredonda2(ENPercDesconto->AsCurrency()).Raw() / 100;
    ENValorDesconto->SetAsCurrency(ValorDaTaxa(ValorPago(), taxa));
    AtualizaValorPagoBaixa();
    AjustaMeioRecebimento();
}

// Adapts the dialog to the kind: page, focus, amount, account and means of payment. Kind 3, for
// instance, shows the card page, puts the focus on the administrator and locks and empties the
// account. Kinds without a page of their own, such as 9, get GBComplemento.
void TBaixaTitulosPorCliente::TipoExibido() {
    if (!cdsBaixa_->EmEdicao()) return;
    const int tipo = Tipo();
    QGroupBox* grupo = tipo == 1                ? GBDinheiro
                       : tipo == 2              ? GBCheque
                       : tipo == 3 || tipo == 4 ? GBCartao
                       : tipo == 11             ? GBCredito
                                                : GBComplemento;
    PCGrupos->setCurrentWidget(grupo);
    // Only the group on display stays enabled, so the fields of the other kinds cannot be reached
    // while they do not apply.
    for (QGroupBox* g : {GBComplemento, GBDinheiro, GBCheque, GBCartao, GBCredito})
        g->setEnabled(g == grupo);
    // the first thing to fill of the kind's group, once the kind's lookup has done its work
    QWidget* foco = tipo == 2 ? static_cast<QWidget*>(DBLCBBancoCheque)
                  : tipo == 3 || tipo == 4 ? static_cast<QWidget*>(DBLCBAdmCartao)
                  : tipo == 11 && QApplication::focusWidget() != BtnConfirma ? static_cast<QWidget*>(DBLCBCredito)
                                                                              : nullptr;
    // Passing the control as the timer's context drops the call if the control is destroyed first.
    // The lookup is moved to through its own SetFocus, the plain combo through Qt's.
    if (foco)
        QTimer::singleShot(0, foco, [foco] {
            if (auto* l = qobject_cast<TCvDbLookupComboBox*>(foco))
                l->SetFocus();
            else
                foco->setFocus();
        });
    // With kind 11 the amount comes from the chosen credit, so the edit is locked. Until a credit
    // is chosen the amount is 0,00, which Valida refuses, so the amount typed for another kind
    // cannot slip through.
    DbENValorReceber->setEnabled(tipo != 11);
    if (tipo == 11 && ChaveCombo(DBLCBCredito) == 0) {
        DbENValorReceber->SetAsCurrency(Currency());
        AtualizaValorPagoBaixa();
    }
    // For these kinds the account is locked, emptied and no longer required. All three go
    // together: a required field that is locked and empty could not be filled by the user.
    const bool semConta = tipo == 2 || tipo == 3 || tipo == 4 || tipo == 9 || tipo == 11;
    DbLCBContaDebitada->SetEnabled(!semConta);
    if (semConta && !cdsBaixa_->FieldByName(u"FK_CONTACORRENTE")->IsNull()) {
        ajustando_ = true;
        cdsBaixa_->FieldByName(u"FK_CONTACORRENTE")->Clear();
        ajustando_ = false;
    }
    DbLCBContaDebitada->Corvane()->Obrigatorio = !semConta;
    AjustaMeioRecebimento();
}

// Lets meio_ adjust the datasets to the kind and then fills the cheque or card row found there
// with this customer's data. ajustando_ also works as a guard against re-entry, since the writes
// below raise change signals that lead back here.
void TBaixaTitulosPorCliente::AjustaMeioRecebimento() {
    if (!cdsBaixa_->EmEdicao() || ajustando_) return;
    ajustando_ = true;
    meio_.AjustaMeioPagamento(pkCliente_);
    const int tipo = Tipo();
    if (tipo == 2 && cdsCheque_->Active() && !cdsCheque_->IsEmpty()) {
        EditaSePreciso(*cdsCheque_);
        PreencheChequeCliente();
        // the "Entrada" row carries the observation typed
        if (cdsHistCheque_->Active() && !cdsHistCheque_->IsEmpty()) {
            // An empty edit does not erase an observation the row already has; only typed text is
            // copied.
            EditaSePreciso(*cdsHistCheque_);
            if (!ECObservacao->text().isEmpty())
                cdsHistCheque_->FieldByName(u"OBSERVACAO")->SetAsString(ECObservacao->text());
        }
    }
    if ((tipo == 3 || tipo == 4) && cdsCartao_->Active() && !cdsCartao_->IsEmpty()) {
        EditaSePreciso(*cdsCartao_);
        // PreencheCartaoCliente returns at once while ajustando_ is set and raises it for its own
        // writes, so it is lowered for the call and raised again afterwards.
        ajustando_ = false;
        PreencheCartaoCliente();
        ajustando_ = true;
    }
    ajustando_ = false;
}

// Both dates and the value are written again on each call, while the emitter and the name are
// filled only when empty. Callers should therefore come here only after a real change, or a typed
// "Bom Para" goes back to the settlement date.
void TBaixaTitulosPorCliente::PreencheChequeCliente() {
    if (!cdsCheque_->Active() || !cdsCheque_->EmEdicao()) return;
    TClientDataSet& c = *cdsCheque_;
    const TDateTime data = DataCampo(*cdsBaixa_, u"DATABAIXA");
    if (data != DataVazia) {
        c.FieldByName(u"DATAEMISSAO")->SetAsDateTime(data);
        c.FieldByName(u"DATAPARADEPOSITO")->SetAsDateTime(data);
    }
    GravaValorCampo(c, u"VALOR", ValorCampo(*cdsBaixa_, u"VALORPAGOBAIXA"));
    // the customer issued the cheque unless another emitter was chosen for it
    if (c.FieldByName(u"FK_ENTIDADES")->AsInteger() == 0) {
        // AjustaMeioRecebimento calls this with the flag already set. Restoring the earlier value,
        // instead of setting false, keeps the rest of that caller guarded.
        const bool antes = ajustando_;
        ajustando_ = true;
        c.FieldByName(u"FK_ENTIDADES")->SetAsInteger(pkCliente_);
        ajustando_ = antes;
    }
    if (c.FieldByName(u"EMITENTE")->AsString().trimmed().isEmpty())
        c.FieldByName(u"EMITENTE")->SetAsString(nomeCliente_.left(40));
    c.FieldByName(u"FK_EMPRESAS")->SetAsInteger(EmpresaAtual());
    if (cdsHistCheque_->Active() && cdsHistCheque_->EmEdicao() && data != DataVazia)
        cdsHistCheque_->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(data);
}

// The fields written here are partly the ones the card's change handler listens to. Setting
// ajustando_ stops it from calling this method again for each write.
void TBaixaTitulosPorCliente::PreencheCartaoCliente() {
    if (ajustando_ || !cdsCartao_->Active() || !cdsCartao_->EmEdicao()) return;
    ajustando_ = true;
    meio_.PreencheCartao();
    // the sale is not in the cash register: it was received here
    if (cdsCartao_->FieldByName(u"EMCAIXA")->AsString() != u"N"_s)
        cdsCartao_->FieldByName(u"EMCAIXA")->SetAsString(u"N"_s);
    ajustando_ = false;
}

// Applies to kind 11 only. Choosing the empty line, or a credit that can no longer be read or has
// no balance, leaves the amount as it stands.
void TBaixaTitulosPorCliente::CreditoEscolhido() {
    if (!cdsBaixa_->EmEdicao() || Tipo() != 11) return;
    const int credito = ChaveCombo(DBLCBCredito);
    if (credito == 0) return;
    auto q = CriaConsultaGenerica(u"select SALDO from DEVOLUCAOVENDA where PK = :PK"_s, {{u"PK"_s, credito}});
    if (!q->Abre() || q->IsEmpty()) return;
    const Currency saldo = q->FieldByName(u"SALDO")->AsCurrency();
    if (saldo == Currency()) return;
    // The smaller of the balance and the selected total is used: with 100,00 selected, a credit of
    // 80,00 gives 80,00 and one of 150,00 gives 100,00. The cheque and the card need no
    // adjustment, as this kind uses neither.
    DbENValorReceber->SetAsCurrency(saldo < totalSelecionado_ ? saldo : totalSelecionado_);
    AtualizaValorPagoBaixa();
}

// The event is only observed and always passed on, so the edit keeps its normal focus behaviour.
bool TBaixaTitulosPorCliente::eventFilter(QObject* o, QEvent* e) {
    if (o == ENValorRecebidoGrande && e->type() == QEvent::FocusIn) PropoeValorRecebido();
    return QDialog::eventFilter(o, e);
}

// Proposes the exact net amount, 90,00 for 100,00 less 10,00, but only over 0,00. Coming back to
// the field does not overwrite what the user typed.
void TBaixaTitulosPorCliente::PropoeValorRecebido() {
    if (ENValorRecebidoGrande->AsCurrency() == Currency())
        ENValorRecebidoGrande->SetAsCurrency(ValorPago() - ValorDesconto());
}

// 100,00 received for a net of 90,00 gives 10,00 of change. An amount below the net is left to the
// field's own validation, so no negative change is ever written.
void TBaixaTitulosPorCliente::ValorRecebidoAlterado() {
    const Currency recebido = ENValorRecebidoGrande->AsCurrency();
    if (recebido >= ValorPago() - ValorDesconto())
        ENTroco->SetAsCurrency(recebido - (ValorPago() - ValorDesconto()));
}

// Carries a new settlement date to the card, the cheque and its history. The comparison is by day,
// so confirming the same date again keeps cheque dates that were typed by hand.
void TBaixaTitulosPorCliente::DataAlterada() {
    const TDateTime nova = DataCampo(*cdsBaixa_, u"DATABAIXA");
    if (nova == DataVazia || DateOf(nova) == DateOf(dataAnterior_)) return;
    dataAnterior_ = nova;
    ajustando_ = true;
    if (cdsCartao_->Active() && !cdsCartao_->IsEmpty()) {
        EditaSePreciso(*cdsCartao_);
        cdsCartao_->FieldByName(u"DATALANCAMENTO")->SetAsDateTime(nova);
    }
    if (cdsCheque_->Active() && !cdsCheque_->IsEmpty()) {
        EditaSePreciso(*cdsCheque_);
        cdsCheque_->FieldByName(u"DATAEMISSAO")->SetAsDateTime(nova);
        cdsCheque_->FieldByName(u"DATAPARADEPOSITO")->SetAsDateTime(nova);
        if (cdsHistCheque_->Active()) {
            // The pending row is posted before the cursor moves. The loop then opens and posts
            // each row separately, since each Next needs the row behind it finished.
            if (cdsHistCheque_->EmEdicao()) cdsHistCheque_->Post();
            for (cdsHistCheque_->First(); !cdsHistCheque_->Eof(); cdsHistCheque_->Next()) {
                cdsHistCheque_->Edit();
                cdsHistCheque_->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(nova);
                cdsHistCheque_->Post();
            }
        }
    }
    // Lowered before the card is filled again, because PreencheCartaoCliente does nothing while
    // the flag is set.
    ajustando_ = false;
    if (cdsCartao_->Active() && cdsCartao_->EmEdicao()) PreencheCartaoCliente();
}

// Returns the message to show, or an empty text when all is well. It repeats the limits of the
// edits because each edit checks only itself: a discount of 50,00 accepted for 100,00 is too large
// once the amount drops to 40,00, and only this catches it.
QString TBaixaTitulosPorCliente::Valida() const {
    // a receipt of 0,00 settles nothing and would write an empty settlement
    if (ValorPago() <= Currency()) return u"Valor Pago deve ser maior que zero."_s;
    if (ValorPago() > totalSelecionado_) return u"Valor a receber não pode ser maior que o valor pendente."_s;
    if (ValorDesconto() > ValorPago()) return u"Valor do desconto não pode ser maior que o valor a receber"_s;
    if (Tipo() == 1 && ENValorRecebidoGrande->AsCurrency() < ValorPago() - ValorDesconto())
        return u"O valor recebido não pode ser inferior ao valor a pagar."_s;
    if (Tipo() == 11 && ChaveCombo(DBLCBCredito) == 0) return u"Campo de preenchimento Obrigatório."_s;
    return {};
}

// Returns true only after the settlement was saved and the dialog accepted. A false return leaves
// the dialog open with what was typed, and the user can confirm again.
bool TBaixaTitulosPorCliente::Confirma() {
    if (!ValidaControles(this)) return false;
    if (const QString m = Valida(); !m.isEmpty()) {
        Mensagem(m, 1);
        return false;
    }
    std::vector<TLinhaSelecaoCliente> linhas;
    {
        // The walk uses the caller's own cursor, so the position is kept and restored if it still
        // exists. Unmarked rows are copied too, with their flag, and left for the distribution to
        // judge.
        const TBookmark b = titulos_.GetBookmark();
        for (titulos_.First(); !titulos_.Eof(); titulos_.Next()) {
            TLinhaSelecaoCliente l;
            l.PK = titulos_.FieldByName(u"PK")->AsInteger();
            l.VALOREMABERTOPARCELA = ValorCampo(titulos_, u"VALOREMABERTOPARCELA");
            l.Marcado = titulos_.FieldByName(u"CalcMarcado")->AsString() == u"X"_s;
            linhas.push_back(l);
        }
        if (titulos_.BookmarkValid(b)) titulos_.GotoBookmark(b);
    }
    const int tipo = Tipo();
    TRecebimento r;
    try {
        // The distribution is worked out in memory before any dataset is touched, so an error here
        // leaves the header and earlier rows as they were.
        r = DistribuiRecebimento(linhas, ValorPago(), ValorDesconto(), tipo);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // the rows of an earlier, failed confirmation are replaced, never added to
    ajustando_ = true;
    TCvClientDataSet& l = *cdsLinhas_;
    // An attempt that failed inside the loop may have left a row half inserted. It is cancelled
    // first, and then the finished rows are deleted.
    if (l.EmEdicao()) l.Cancel();
    TMeioPagamentoBaixa::ApagaTodosRegistros(&l);
    // Only kind 11 ties the rows to a credit; for the others FK_DEVOLUCAOVENDA is not written at
    // all, rather than set to 0.
    const int credito = tipo == 11 ? ChaveCombo(DBLCBCredito) : 0;
    const int baixa = cdsBaixa_->FieldByName(u"PK")->AsInteger();
    try {
        for (const TParcelaRecebida& p : r.Linhas) {
            l.Append();
            l.FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_PARCELASPAGASBAIXA"_s));
            l.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(p.FK_PARCELAPAGARRECEBER);
            l.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(baixa);
            l.FieldByName(u"FK_ENTIDADES")->SetAsInteger(pkCliente_);
            if (credito != 0) l.FieldByName(u"FK_DEVOLUCAOVENDA")->SetAsInteger(credito);
            l.FieldByName(u"VALORBAIXA")->SetAsCurrency(p.VALORBAIXA);
            l.FieldByName(u"VALORPARCELA")->SetAsCurrency(p.VALORPARCELA);
            l.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(p.VALORPARCELAPAGO);
            l.FieldByName(u"VALORDESCONTO")->SetAsCurrency(p.VALORDESCONTO);
            // The dialog has no edits for these amounts, so each row records them as zero instead
            // of leaving them null.
            for (const char16_t* c : {u"VALORJUROS", u"VALORMORA", u"VALORABATIMENTOS"})
                l.FieldByName(QString::fromUtf16(c))->SetAsCurrency(Currency());
            l.FieldByName(u"BAIXATOTAL")->SetAsString(p.BAIXATOTAL ? u"S"_s : u"N"_s);
            l.Post();
        }
        // the header is the sum of its rows; the cheque and the card carry it
        GravaValorCampo(*cdsBaixa_, u"VALORPAGOBAIXA", r.VALORPAGOBAIXA);
        if (tipo == 2 && cdsCheque_->Active() && !cdsCheque_->IsEmpty()) {
            EditaSePreciso(*cdsCheque_);
            GravaValorCampo(*cdsCheque_, u"VALOR", r.VALORPAGOBAIXA);
            cdsCheque_->FieldByName(u"DESCRICAOHISTORICO")
                ->SetAsString(cdsBaixa_->FieldByName(u"DESCRICAOHISTORICO")->AsString().left(40));
        }
        // The card is filled again after the header received the distributed sum, so it works from
        // the final amount. The flag is down just for this call.
        ajustando_ = false;
        if ((tipo == 3 || tipo == 4) && cdsCartao_->Active() && !cdsCartao_->IsEmpty()) {
            EditaSePreciso(*cdsCartao_);
            PreencheCartaoCliente();
        }
        ajustando_ = true;
        // Details are posted before the row that holds them: history before cheque, instalments
        // before card, and the header last.
        for (TCvClientDataSet* ds :
             {cdsHistCheque_.get(), cdsCheque_.get(), cdsParcCartao_.get(), cdsCartao_.get()})
            if (ds->Active() && ds->EmEdicao()) ds->Post();
        if (cdsBaixa_->EmEdicao()) cdsBaixa_->Post();
    } catch (const std::exception& e) {
        // Without this the flag would stay set after an error, and the handlers that test it would
        // stop answering in a dialog that is still open.
        ajustando_ = false;
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    ajustando_ = false;
    // The nested rows go with the header in this single save. If it fails, the header returns to
    // edit, because AtualizaValorPagoBaixa and the other adjustments do nothing on a dataset in
    // browse state.
    if (!GravaDataSetTransacao(*cdsBaixa_)) {
        // stays open: the next confirmation distributes again from the same header
        if (cdsBaixa_->State() == dsBrowse) cdsBaixa_->Edit();
        return false;
    }
    // The caller gets the amount before the discount: 500,00 for a payment of 500,00 with 50,00
    // off. salvo_ tells reject that there is nothing left to cancel.
    recebido_ = ValorPago();
    salvo_ = true;
    accept();
    return true;
}

// Esc and the window's close button come through here as well as BtnCancela. Pending edits are
// dropped from the settlement rows first and then from the header that contains them.
void TBaixaTitulosPorCliente::reject() {
    if (!salvo_) {
        for (TCvClientDataSet* ds : {cdsLinhas_.get(), cdsBaixa_.get()})
            if (ds->Active() && ds->EmEdicao()) ds->Cancel();
    }
    QDialog::reject();
}

// Gives zero when Inicia fails, whose message was already shown. The dialog lives only for this
// call, and Titulos must stay open throughout because Confirma reads it.
Currency AbreBaixaTituloPorCliente(QWidget* Owner, int PkCliente, const QString& NomeCliente,
                                   TClientDataSet& Titulos, Currency TotalSelecionado) {
    TBaixaTitulosPorCliente f(Owner, PkCliente, NomeCliente, Titulos, TotalSelecionado);
    if (!f.Inicia()) return Currency();
    ShowFormModal(&f);
    return f.Resultado();
}
