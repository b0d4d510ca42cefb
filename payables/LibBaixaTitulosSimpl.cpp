/*
 * Runs the dialog that settles one instalment, payable or receivable, with one header record and
 * one nested row. The constructor builds the controls and wires the events, and Inicia must then
 * succeed before the dialog is used, since it checks the rights, opens the datasets and puts both
 * records into edit. An edited field travels from its dataset event into linha_, through the
 * calculations of motor_, and back to the datasets by way of AplicaLinha. The aplicando_ flag
 * marks writes made by the code itself, so the change handlers leave them alone. Confirma
 * validates again, posts and saves, and Resultado then gives the settled amount.
 */
#include "payables/LibBaixaTitulosSimpl.h"

#include "framework/LibAberturas.h"
#include "components/CLibAcessoDadosToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastroBase.h"
#include "components/LibCadastrosBancarios.h"
#include "payables/FuncoesBaixa.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {
int EmpresaAtual() {
    // Without an environment the company is 0, which then goes into the SQL texts and parameters
    // as it stands.
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
QLineEdit* EditExibicao(QWidget* Pai, const QString& Nome) {
    auto* e = new QLineEdit(Pai);
    e->setObjectName(Nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}
// The provider's parameters as its SELECT names them, in order (the server binds by position).
void CriaParametros(TCvClientDataSet& ds, int Pk) {
    QString sql;
    ds.PegaSql(sql);
    // The marker is a colon followed by a letter or underscore, so a colon before a digit, as in a
    // time like 10:30, is not taken for a parameter.
    static const QRegularExpression marcador(u":([A-Za-z_][A-Za-z0-9_]*)"_s);
    ds.Params().Clear();
    // One parameter is created for each occurrence, so a name used twice in the SELECT gives two
    // entries and the positions still match.
    for (auto it = marcador.globalMatch(sql); it.hasNext();) {
        const QString nome = it.next().captured(1);
        TParam& p = ds.Params().CreateParam(ftInteger, nome);
        // A marker named PK in either case gets the record key, and whatever other name is found
        // gets the current company. With ":PK" followed by ":EMPRESA" and Pk = 7 in company 3, the
        // list is 7, 3.
        p.SetAsInteger(nome.compare(u"PK"_s, Qt::CaseInsensitive) == 0 ? Pk : EmpresaAtual());
    }
}
} // namespace

// Builds the controls without loading any record, as the data comes with Inicia. Modulo and
// Provedor choose the server module and provider of the header. Lado decides between the two
// books: 'P' is payable, and a different character gets the receivable names and captions.
TBaixaTitulosSimplBase::TBaixaTitulosSimplBase(QWidget* owner, QChar Lado, const QString& Modulo,
                                               const QString& Provedor, int PkBaixa, int PkParcela)
    : QDialog(owner), lado_(Lado), pkBaixa_(PkBaixa), pkParcela_(PkParcela) {
    const bool pagar = lado_ == u'P';
    setObjectName(pagar ? u"BaixaTitulosPagarSimpl"_s : u"BaixaTitulosReceberSimpl"_s);
    setWindowTitle(pagar ? u"Baixa de Titulos a Pagar"_s : u"Baixa de Titulos a Receber"_s);
    conexao_ = std::make_unique<TCvSharedConnection>();
    conexao_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexao_->ChildName = Modulo;
    // The título's data comes from the payables module for both sides, so a receivable settlement
    // works over two different child connections.
    conexaoPagar_ = std::make_unique<TCvSharedConnection>();
    conexaoPagar_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexaoPagar_->ChildName = u"DMCadBaixaTitulosPagar"_s;
    cdsBaixa_ = std::make_unique<TCvClientDataSet>(pagar ? u"cdsBaixaTituloPagar"_s : u"cdsBaixaTituloReceber"_s, this);
    cdsBaixa_->SetRemoteServer(conexao_.get());
    cdsBaixa_->SetProviderName(Provedor);
    cdsBaixa_->IgnoraTipoSelect = true;
    // This dataset gets neither server nor provider: its rows come from a nested field of
    // cdsBaixa_, attached in Inicia.
    cdsLinhas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasPagasBaixa"_s, this);
    cdsDadosTitulo_ = std::make_unique<TCvClientDataSet>(u"cdsDadosTitulo"_s, this);
    cdsDadosTitulo_->SetRemoteServer(conexaoPagar_.get());
    cdsDadosTitulo_->SetProviderName(u"dspDadosTituloBaixa"_s);
    cdsDadosTitulo_->IgnoraTipoSelect = true;
    fonteBaixa_ = new TDataSource(this);
    fonteBaixa_->SetDataSet(cdsBaixa_.get());
    fonteLinhas_ = new TDataSource(this);
    fonteLinhas_->SetDataSet(cdsLinhas_.get());

    auto* v = new QVBoxLayout(this);
    auto* colunas = new QHBoxLayout;
    layout_ = new QFormLayout;
    auto* direita = new QFormLayout;
    colunas->addLayout(layout_);
    colunas->addLayout(direita);
    v->addLayout(colunas);
    // Three builders share the work: b binds to the header, l and r bind to the row, and l and r
    // differ just in the column where they place their controls. A field added through the wrong
    // one would look up its name in the wrong dataset.
    TCamposCadastro b(this, layout_, fonteBaixa_);
    TCamposCadastro l(this, layout_, fonteLinhas_);
    TCamposCadastro r(this, direita, fonteLinhas_);
    // clang-format off
    DbECDocumento           = b.Campo<TCvDbEditChar>( u"DbECDocumento"_s,           {},                    u"DOCUMENTOBAIXA"_s,      u"Número do Documento"_s);
    DbEDDataPagamento       = b.Campo<TCvDbEditDate>( u"DbEDDataPagamento"_s,       {},                    u"DATABAIXA"_s,           u"Pagamento"_s, Obrigatorio);
    DbECTitulo              = l.Campo<TCvDbEditChar>( u"DbECTitulo"_s,              {},                    u"DOCUMENTOPARCELA"_s,    u"Titulo"_s);
    DbECCodigoTipoDocumento = l.Campo<TCvDbEditChar>( u"DbECCodigoTipoDocumento"_s, {},                    u"CODIGOTIPODOCUMENTO"_s, u"Doc."_s);
    DbECNomeEntidade        = l.Campo<TCvDbEditChar>( u"DbECNomeEntidade"_s,        {},                    u"NOMEENTIDADE"_s,        pagar ? u"Fornecedor"_s : u"Cliente"_s);
    // clang-format on
    ECDataEmissao = EditExibicao(this, u"ECDataEmissao"_s);
    // The emission date is not a field of the row, so this edit is unbound and Inicia fills in its
    // text.
    layout_->addRow(u"Emissão"_s, ECDataEmissao);
    // clang-format off
    DbEDVencimento          = l.Campo<TCvDbEditDate>( u"DbEDVencimento"_s,          {},                    u"DATAVENCIMENTO"_s,      u"Vencimento"_s);
    DbEDPrevisao            = l.Campo<TCvDbEditDate>( u"DbEDPrevisao"_s,            {},                    u"DATAPREVISAO"_s,        u"Previsão"_s);
    DbEDPrazoMulta          = l.Campo<TCvDbEditDate>( u"DbEDPrazoMulta"_s,          {},                    u"DATAPRAZOMULTA"_s,      u"Prazo Multa"_s);
    DbEDPrazoDesconto       = l.Campo<TCvDbEditDate>( u"DbEDPrazoDesconto"_s,       {},                    u"DATAPRAZODESCONTO"_s,   u"Prazo Desc."_s);
    DbEDUltimoPagamento     = l.Campo<TCvDbEditDate>( u"DbEDUltimoPagamento"_s,     {},                    u"ULTIMOPAGAMENTO"_s,     u"Último Pagto"_s);
    DbENValorParcela        = r.Campo<TCvDbEditNum>(  u"DbENValorParcela"_s,        u"9.999.999.999,99"_s, u"VALORPARCELA"_s,        u"Valor Residual a Pagar"_s);
    DbENPercentualMora      = r.Campo<TCvDbEditNum>(  u"DbENPercentualMora"_s,      u"999,99"_s,           u"PERCENTUALMORA"_s,      u"% Mora"_s);
    DbENValorMora           = r.Campo<TCvDbEditNum>(  u"DbENValorMora"_s,           u"9.999.999.999,99"_s, u"VALORMORA"_s,           u"Valor Mora"_s);
    DbENPercentualJuros     = r.Campo<TCvDbEditNum>(  u"DbENPercentualJuros"_s,     u"999,99"_s,           u"PERCENTUALJUROS"_s,     u"% Juros"_s);
    DbENValorJuros          = r.Campo<TCvDbEditNum>(  u"DbENValorJuros"_s,          u"9.999.999.999,99"_s, u"VALORJUROS"_s,          u"Valor Juros"_s);
    DbENPercentualDesconto  = r.Campo<TCvDbEditNum>(  u"DbENPercentualDesconto"_s,  u"999,99"_s,           u"PERCENTUALDESCONTO"_s,  u"% Desc."_s);
    DbENValorDesconto       = r.Campo<TCvDbEditNum>(  u"DbENValorDesconto"_s,       u"9.999.999.999,99"_s, u"VALORDESCONTO"_s,       u"Valor Desconto"_s);
    DbENAbatimentos         = r.Campo<TCvDbEditNum>(  u"DbENAbatimentos"_s,         u"9.999.999.999,99"_s, u"VALORABATIMENTOS"_s,    u"Valor Abatimentos"_s);
    DbENValorPago           = r.Campo<TCvDbEditNum>(  u"DbENValorPago"_s,           u"9.999.999.999,99"_s, u"VALORBAIXA"_s,          u"Valor Pago"_s, Obrigatorio);
    DBCBBaixaTotal          = r.Campo<TCvDbCheckBox>( u"DBCBBaixaTotal"_s,          {},                    u"BAIXATOTAL"_s,          u"Baixa Total"_s);
    // clang-format on
    SemSinal({DbENPercentualMora, DbENValorMora, DbENPercentualJuros, DbENValorJuros, DbENPercentualDesconto,
              DbENValorDesconto, DbENAbatimentos, DbENValorPago});
    LimitaPercentualDesconto(DbENPercentualDesconto);
    // The total and the residual balance are calculated figures without a dataset field.
    // MostraTotais has to be called after each change of linha_ for them to stay current.
    ENTotalPagar = new TCvEditNum(this);
    ENTotalPagar->setObjectName(u"ENTotalPagar"_s);
    ENTotalPagar->SetPicture(u"9.999.999.999,99"_s);
    ENTotalPagar->setReadOnly(true);
    ENTotalPagar->setFocusPolicy(Qt::NoFocus);
    direita->addRow(u"Total a Pagar"_s, ENTotalPagar);
    DbENValorParcelaPago = r.Campo<TCvDbEditNum>(u"DbENValorParcelaPago"_s, u"9.999.999.999,99"_s,
                                                 u"VALORPARCELAPAGO"_s, u"Baixa sobre Residual"_s);
    ENSaldoResidual = new TCvEditNum(this);
    ENSaldoResidual->setObjectName(u"ENSaldoResidual"_s);
    ENSaldoResidual->SetPicture(u"9.999.999.999,99"_s);
    ENSaldoResidual->setReadOnly(true);
    ENSaldoResidual->setFocusPolicy(Qt::NoFocus);
    direita->addRow(u"Saldo Residual a Pagar"_s, ENSaldoResidual);
    // These controls show data of the instalment and calculated results, so their editing is
    // switched off. The values still reach them through the data source.
    for (QWidget* w : {static_cast<QWidget*>(DbECTitulo), static_cast<QWidget*>(DbECCodigoTipoDocumento),
                       static_cast<QWidget*>(DbECNomeEntidade), static_cast<QWidget*>(DbEDVencimento),
                       static_cast<QWidget*>(DbEDPrevisao), static_cast<QWidget*>(DbEDPrazoMulta),
                       static_cast<QWidget*>(DbEDPrazoDesconto), static_cast<QWidget*>(DbEDUltimoPagamento),
                       static_cast<QWidget*>(DbENValorParcela), static_cast<QWidget*>(DbENValorParcelaPago)})
        HabilitaEdicaoControle(w, false);

    DbLCBTipoPagamento = new TCvDbLookupComboBox(this);
    DbLCBTipoPagamento->setObjectName(u"DbLCBTipoPagamento"_s);
    DbLCBTipoPagamento->SetKeyField(u"PK"_s);
    DbLCBTipoPagamento->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBTipoPagamento->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoPagamento->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBTipoPagamento->ListFieldDisplay = u"Código;Descrição"_s;
    DbLCBTipoPagamento->SetBotaoAdicional(false);
    DbLCBTipoPagamento->SetDataSource(fonteBaixa_);
    DbLCBTipoPagamento->SetDataField(u"FK_TIPOPAGAMENTORECEBIMENTO"_s);
    DbLCBTipoPagamento->Corvane()->Obrigatorio = true;
    direita->addRow(u"Tipo de Pagamento"_s, DbLCBTipoPagamento);
    // Currency 0 is provisional, because the título is not loaded yet. Inicia replaces this SQL
    // with one for the título's own currency.
    DbLCBContaCorrente = CriaLookupBancario(this,
                                            {u"DbLCBContaCorrente"_s, SqlContas(0), u"C"_s, u"PK"_s,
                                             u"CONTACORRENTE"_s, {}, u"C.CONTACORRENTE;A.NOMEAGENCIA;BANCO"_s,
                                             u"Conta;Agência;Banco"_s},
                                            fonteBaixa_, u"FK_CONTACORRENTE"_s);
    DbLCBContaCorrente->SetBotaoAdicional(true);
    // The register opens on the account now in the header. Its answer becomes the lookup's key,
    // and an invalid answer gives 0.
    DbLCBContaCorrente->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadContaCorrente"_s, this,
                                           {cdsBaixa_->FieldByName(u"FK_CONTACORRENTE")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    direita->addRow(u"Conta"_s, DbLCBContaCorrente);
    ECAgencia = EditExibicao(this, u"ECAgencia"_s);
    direita->addRow(u"Agência"_s, ECAgencia);
    ECBanco = EditExibicao(this, u"ECBanco"_s);
    direita->addRow(u"Banco"_s, ECBanco);
    // The list joins the histories of the current company with those of its group. Both keys are 0
    // when there is no environment.
    DbLCBHistorico = CriaLookupBancario(
        this,
        {u"DbLCBHistorico"_s,
         u"Select H.PK, H.CODIGOHISTORICO, H.DESCRICAO From HISTORICO H Where (H.FK_EMPRESAS = %1 or "
         "H.FK_GRUPOEMPRESAS = %2) and ClausulaLookup"_s.arg(EmpresaAtual())
             .arg(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
         u"H"_s, u"PK"_s, u"CODIGOHISTORICO"_s, u"DESCRICAO"_s, u"H.CODIGOHISTORICO;H.DESCRICAO"_s,
         u"Código;Descrição"_s},
        fonteBaixa_, u"FK_HISTORICOS"_s);
    // The button that opens the history register from the lookup is set up for payables alone.
    if (pagar) {
        DbLCBHistorico->SetBotaoAdicional(true);
        DbLCBHistorico->OnClickBtnAdicional = [this](QObject*, int& pk) {
            const QVariant r = ExecutaAbertura(u"AbreCadHistorico"_s, this,
                                               {cdsBaixa_->FieldByName(u"FK_HISTORICOS")->AsInteger()});
            pk = r.isValid() ? r.toInt() : 0;
        };
    }
    direita->addRow(u"Histórico"_s, DbLCBHistorico);
    TCamposCadastro b2(this, direita, fonteBaixa_);
    // clang-format off
    DbECDescricaoHistorico = b2.Campo<TCvDbEditChar>( u"DbECDescricaoHistorico"_s, {}, u"DESCRICAOHISTORICO"_s, u"Descrição Histórico"_s, Obrigatorio);
    DbECObservacao         = b2.Campo<TCvDbEditChar>( u"DbECObservacao"_s,         {}, u"OBSERVACAO"_s,         u"Observação"_s);
    // clang-format on

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    // Both buttons end in the same methods as the other ways out: Confirma closes the dialog only
    // after a successful save, and close() passes through closeEvent with its question.
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { close(); });

    // validations of the amounts and the date
    DbEDDataPagamento->SetOnValida([this](QObject*, bool& lValido) {
        // With no row in edit or no título loaded there is nothing to compare with, so the date is
        // accepted here. Confirma compares it again before saving.
        if (!EmEdicao() || !cdsDadosTitulo_->Active() || cdsDadosTitulo_->IsEmpty()) return;
        const TField* e = cdsDadosTitulo_->FindField(u"DATAEMISSAO"_s);
        const TField* d = cdsBaixa_->FieldByName(u"DATABAIXA");
        // DateOf drops the time of day, so a settlement dated the 10th at 08:00 is accepted for a
        // título issued on the 10th at 15:00. A null date on either side skips the comparison.
        if (e && !e->IsNull() && !d->IsNull() && DateOf(d->AsDateTime()) < DateOf(e->AsDateTime())) {
            Mensagem(u"A Data de Baixa não pode ser menor que a Data de Emissão."_s, 1);
            lValido = false;
        }
    });
    DbENValorPago->SetOnValida([this](QObject* Sender, bool& lValido) {
        // The check runs on a copy of the row that already holds the typed amount, so a refused
        // value leaves linha_ as it was.
        const QString m = motor_.ValidaValorPago(LinhaComoExibida(Sender));
        if (!m.isEmpty() && EmEdicao()) {
            Mensagem(m, 1);
            lValido = false;
        }
    });
    // One check serves both editors, and LinhaComoExibida uses the sender to tell which of the two
    // amounts to apply to the copy.
    const auto validaDescontoAbatimento = [this](QObject* Sender, bool& lValido) {
        const QString m = motor_.ValidaDescontoAbatimento(LinhaComoExibida(Sender));
        if (!m.isEmpty() && EmEdicao()) {
            Mensagem(m, 1);
            lValido = false;
        }
    };
    DbENAbatimentos->SetOnValida(validaDescontoAbatimento);
    DbENValorDesconto->SetOnValida(validaDescontoAbatimento);

    // The handlers are connected at the end, when the controls they touch exist. From here on,
    // code that writes fields must raise aplicando_ if it doesn't want them to react.
    connect(fonteLinhas_, &TDataSource::DataChange, this, [this](TField* f) { CampoLinhaMudou(f); });
    connect(fonteBaixa_, &TDataSource::DataChange, this, [this](TField* f) { CampoCabecalhoMudou(f); });
    resize(860, 640);
}

// The order matters. The handlers are disconnected first so that closing raises no calls into a
// half-destroyed dialog, then the sources let go of the datasets. The rows leave the nested field
// before the header that owns it is closed.
TBaixaTitulosSimplBase::~TBaixaTitulosSimplBase() {
    disconnect(fonteBaixa_, nullptr, this, nullptr);
    disconnect(fonteLinhas_, nullptr, this, nullptr);
    fonteLinhas_->SetDataSet(nullptr);
    fonteBaixa_->SetDataSet(nullptr);
    cdsLinhas_->SetDataSetField(nullptr);
    cdsBaixa_->Close();
}

// Rights are looked up under the name of the full settlement register, so this dialog needs no
// rights entry of its own.
QString TBaixaTitulosSimplBase::NomeForm() const {
    return lado_ == u'P' ? u"CadBaixaTitulosPagar"_s : u"CadBaixaTitulosReceber"_s;
}

// A missing data module, an unknown key and an exception while reading all give an empty string,
// so a caller can't tell them from a setting that is really empty.
QString TBaixaTitulosSimplBase::ConfigFinan(const QString& Chave) const {
    if (!DMLumetra) return {};
    try {
        TField* f = CampoConfigFinan(Chave);
        return f ? f->AsString() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

// The state of the row decides here, not that of the header. The closed dataset is tested first,
// which makes the method usable before Inicia.
bool TBaixaTitulosSimplBase::EmEdicao() const {
    return cdsLinhas_->Active() && cdsLinhas_->EmEdicao();
}

QString TBaixaTitulosSimplBase::FiltroTipos() const {
    return lado_ == u'P' ? u"UsaNaBaixaPagar = 'S'"_s : u"UsaNaBaixaReceber = 'S'"_s;
}

QString TBaixaTitulosSimplBase::SqlContas(int Moeda) const {
    // the payables pay from accounts of the título's currency (without currency: accounts without one)
    return u"Select C.PK, C.CONTACORRENTE, A.NOMEAGENCIA, B.DESCRICAO as BANCO From CONTACORRENTE C "
           "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
           "Where C.ATIVO = 'S' and C.FK_EMPRESAS = %1 and coalesce(C.FK_MOEDAS, 0) = %2 and ClausulaLookup"_s
        .arg(EmpresaAtual())
        .arg(Moeda);
}

// Prepares a new settlement when pkBaixa_ is 0, or reopens an existing one. False means that the
// dialog must not be shown: the right was refused, the instalment was not found, or the settlement
// can't be changed here. The título is loaded before the settlement because the account list and
// the initial values depend on it.
bool TBaixaTitulosSimplBase::Inicia() {
    // the register's rights: insert for a new settlement, alter for a reopened one
    TDireitosToolBar d;
    LeDireitosForm(NomeForm(), 0, d);
    const int operacao = pkBaixa_ == 0 ? 1 : 2;
    // A missing right is not final, since AutorizaOperacaoForm may still grant this operation. It
    // is consulted only when the user's own right is lacking.
    if (!DireitoDaOperacao(d, operacao) && !AutorizaOperacaoForm(NomeForm(), operacao)) return false;
    if (DMLumetra) {
        AtualizaConfigFinan();
        DMLumetra->cdsTipoPagamentoRecebimento->Abre();
        DbLCBTipoPagamento->SetCDSExplicito(DMLumetra->cdsTipoPagamentoRecebimento);
    }
    DbLCBTipoPagamento->Filtro = FiltroTipos();

    cdsDadosTitulo_->Close();
    cdsDadosTitulo_->Params().Clear();
    cdsDadosTitulo_->Params().CreateParam(ftInteger, u"FK_ParcPagarReceber"_s).SetAsInteger(pkParcela_);
    cdsDadosTitulo_->Open();
    if (cdsDadosTitulo_->IsEmpty()) return false;
    const TField* emissao = cdsDadosTitulo_->FindField(u"DATAEMISSAO"_s);
    ECDataEmissao->setText(emissao && !emissao->IsNull() ? emissao->AsString() : QString());
    DbLCBContaCorrente->SetSQL(SqlContas(cdsDadosTitulo_->FieldByName(u"FK_MOEDAS")->AsInteger()));

    // A new settlement asks for key -1, which is meant to match no record. The query then opens
    // empty, with its structure ready for the Append below.
    CriaParametros(*cdsBaixa_, pkBaixa_ == 0 ? -1 : pkBaixa_);
    cdsBaixa_->Open();
    // The rows live inside a field of the header record. That is why Confirma hands just cdsBaixa_
    // to the save.
    if (TField* f = cdsBaixa_->FindField(u"QParcelasPagas")) cdsLinhas_->SetDataSetField(f);
    // This step runs with the datasets open but before either record goes into edit or is
    // appended.
    AposIniciar();
    const bool nova = cdsBaixa_->IsEmpty();
    if (!nova) {
        // only a settlement of this one instalment, neither a boleto batch's nor a simplified
        // entry's, is changed here: its header total stays the sum of its rows
        TField* lote = cdsBaixa_->FindField(u"FK_LOTEBOLETOS"_s);
        TField* simpl = cdsBaixa_->FindField(u"PKLCTOSIMPLIFICADO"_s);
        if (cdsLinhas_->RecordCount() != 1 || (lote && lote->AsInteger() != 0) ||
            (simpl && simpl->AsInteger() != 0) ||
            cdsLinhas_->FieldByName(u"FK_PARCELAPAGARRECEBER")->AsInteger() != pkParcela_) {
            Mensagem(u"Baixa com mais de uma parcela: altere-a na tela de Baixas."_s, 1);
            return false;
        }
        // The header goes into edit before its nested row. First() lands on the right row because
        // the count of 1 has just been checked.
        cdsBaixa_->Edit();
        cdsLinhas_->First();
        cdsLinhas_->Edit();
        aplicando_ = true;
        if (Ambiente) cdsBaixa_->FieldByName(u"FK_USUARIO")->SetAsInteger(Ambiente->PkUsuario);
        aplicando_ = false;
    } else {
        // The flag stays up during the whole fill. Without it each assignment would reach the
        // change handlers while the record is half filled, for instance recalculating charges from
        // a row that does not exist yet.
        aplicando_ = true;
        cdsBaixa_->Append();
        // The key is generated now, not at saving, because the row needs it below as its link to
        // the header.
        cdsBaixa_->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_BaixaPagarReceber"_s));
        cdsBaixa_->FieldByName(u"FK_EMPRESAS")->SetAsInteger(EmpresaAtual());
        if (Ambiente) cdsBaixa_->FieldByName(u"FK_USUARIO")->SetAsInteger(Ambiente->PkUsuario);
        cdsBaixa_->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
        cdsBaixa_->FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"N"_s);
        cdsBaixa_->FieldByName(u"PAGARRECEBER")->SetAsString(QString(lado_));
        cdsBaixa_->FieldByName(u"DATABAIXA")->SetAsDateTime(Date());
        cdsBaixa_->FieldByName(u"DESCRICAOHISTORICO")
            ->SetAsString(cdsDadosTitulo_->FieldByName(u"DESCRICAOHISTORICO")->AsString());
        cdsBaixa_->FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Currency());
        cdsLinhas_->Append();
        cdsLinhas_->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_PARCELASPAGASBAIXA"_s));
        // A new settlement starts as a full one, and the user clears the box to pay a part.
        cdsLinhas_->FieldByName(u"BAIXATOTAL")->SetAsString(u"S"_s);
        cdsLinhas_->FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(pkParcela_);
        cdsLinhas_->FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(cdsBaixa_->FieldByName(u"PK")->AsInteger());
        aplicando_ = false;
    }
    // These two values are the reference for CampoCabecalhoMudou, which acts only on a real
    // change. They must be taken after the record is filled, or the first event would count as a
    // change.
    dataAnterior_ = cdsBaixa_->FieldByName(u"DATABAIXA")->AsDateTime();
    historicoAnterior_ = cdsBaixa_->FieldByName(u"FK_HISTORICOS")->AsInteger();
    CarregaDadosParcelaSimpl(nova);
    // The fill above ran with the handlers silenced, so the account's state and the agency and
    // bank texts have to be brought up to date by hand.
    TipoPagamentoExibido();
    MostraConta();
    return true;
}

// Completes the row with the título's data and brings the amounts into linha_. A new settlement
// has its charges calculated, while a reopened one keeps those stored in its row and refreshes
// just what depends on them.
void TBaixaTitulosSimplBase::CarregaDadosParcelaSimpl(bool Nova) {
    aplicando_ = true;
    // Each pair is destination first, then origin. The names are equal today, but the test inside
    // the loop looks at the destination.
    static const std::pair<const char16_t*, const char16_t*> copias[] = {
        {u"NOMEENTIDADE", u"NOMEENTIDADE"},         {u"DATAVENCIMENTO", u"DATAVENCIMENTO"},
        {u"DATAPRAZODESCONTO", u"DATAPRAZODESCONTO"}, {u"DATAPRAZOMULTA", u"DATAPRAZOMULTA"},
        {u"FK_ENTIDADES", u"FK_ENTIDADES"},         {u"DOCUMENTOPARCELA", u"DOCUMENTOPARCELA"},
        {u"CODIGOTIPODOCUMENTO", u"CODIGOTIPODOCUMENTO"}, {u"ULTIMOPAGAMENTO", u"ULTIMOPAGAMENTO"},
        {u"DATAPREVISAO", u"DATAPREVISAO"}};
    for (const auto& [destino, origem] : copias) {
        // a reopened settlement is the instalment's latest: the instalment's last payment is its
        // own, while its charges run from the settlement before it, as the row was read
        if (!Nova && std::u16string_view(destino) == u"ULTIMOPAGAMENTO") continue;
        CopiaCampo(cdsDadosTitulo_->FindField(QString::fromUtf16(origem)),
                   cdsLinhas_->FindField(QString::fromUtf16(destino)));
    }
    const TField* conta = cdsDadosTitulo_->FieldByName(u"FK_CONTACORRENTE");
    if (!conta->IsNull() && conta->AsInteger() != 0)
        cdsBaixa_->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta->AsInteger());
    // The open balance is the starting point of a new settlement only. A reopened one keeps the
    // value its row was saved with, as the título's present balance may already reflect this
    // payment.
    if (Nova)
        cdsLinhas_->FieldByName(u"VALORPARCELA")
            ->SetAsCurrency(cdsDadosTitulo_->FieldByName(u"VALOREMABERTOPARCELA")->AsCurrency());
    // The flag must drop before the next calls, because AplicaLinha raises and lowers it by
    // itself. It is a plain boolean without nesting, so an outer block would lose its protection
    // when AplicaLinha returns.
    aplicando_ = false;
    if (Nova) {
        RecalculaEncargosSimpl();
    } else {
        linha_ = LeLinhaBaixa(*cdsLinhas_);
        // motor_ works with the date it was last given, so the date is set before each
        // calculation. No rates are passed on this path, unlike in RecalculaEncargosSimpl.
        motor_.DataBaixa = cdsBaixa_->FieldByName(u"DATABAIXA")->AsDateTime();
        motor_.AtualizaValoresSimpl(linha_);
        AplicaLinha();
    }
}

// Calculates the charges for the settlement date in the header. It serves a new settlement and
// each later change of the day, and rereads the row first so that the calculation starts from what
// the dataset holds.
void TBaixaTitulosSimplBase::RecalculaEncargosSimpl() {
    if (!EmEdicao()) return;
    motor_.DataBaixa = cdsBaixa_->FieldByName(u"DATABAIXA")->AsDateTime();
    motor_.Inserindo = cdsBaixa_->State() == dsInsert;
    // whether the amount paid was typed is not in the dataset: it survives the re-read
    const bool pagoDigitado = linha_.ValorPagoDigitado;
    linha_ = LeLinhaBaixa(*cdsLinhas_);
    linha_.ValorPagoDigitado = pagoDigitado;
    motor_.RecalculaEncargosSimpl(linha_, TaxasDaParcela(*cdsDadosTitulo_));
    AplicaLinha();
}

// Returns a copy of linha_ with the pending text of one editor applied, and changes no record. If
// the row holds 100,00 and the user has typed 80,00 in the amount paid, the copy is recalculated
// with 80,00 while linha_ still says 100,00.
TLinhaBaixa TBaixaTitulosSimplBase::LinhaComoExibida(QObject* Campo) {
    // an edit is checked before it hands its text to the row: the check sees the amount typed
    TLinhaBaixa l = linha_;
    if (!EmEdicao()) return l;
    motor_.DataBaixa = cdsBaixa_->FieldByName(u"DATABAIXA")->AsDateTime();
    motor_.Inserindo = cdsBaixa_->State() == dsInsert;
    // An amount paid or a rebate equal to the stored one leaves the copy untouched, so merely
    // passing through the editor doesn't count as typing. The discount is applied again even when
    // it is equal.
    if (Campo == DbENValorPago && DbENValorPago->AsCurrency() != l.VALORBAIXA)
        motor_.DefineValorPago(l, DbENValorPago->AsCurrency());
    else if (Campo == DbENAbatimentos && DbENAbatimentos->AsCurrency() != l.VALORABATIMENTOS)
        motor_.DefineAbatimentos(l, DbENAbatimentos->AsCurrency());
    else if (Campo == DbENValorDesconto)
        motor_.DefineValorDesconto(l, DbENValorDesconto->AsCurrency());
    return l;
}

// Carries linha_ to the row and then to the header and the screen. The handlers are silenced
// meanwhile, or each field written would come back through CampoLinhaMudou and start another
// calculation.
void TBaixaTitulosSimplBase::AplicaLinha() {
    aplicando_ = true;
    GravaLinhaBaixa(linha_, *cdsLinhas_);
    TField* total = cdsBaixa_->FieldByName(u"VALORPAGOBAIXA");
    // The header total is the amount of this single row, which is why Inicia refuses settlements
    // with several. It is written only when null or different, to avoid needless change events.
    if (total->IsNull() || total->AsCurrency() != linha_.VALORBAIXA) total->SetAsCurrency(linha_.VALORBAIXA);
    aplicando_ = false;
    MostraTotais();
    AtualizaMeioPagamento();
}

void TBaixaTitulosSimplBase::MostraTotais() {
    // A full settlement shows everything due, and a partial one shows the amount being paid.
    // Paying 300,00 of 1.000,00 with the box cleared shows 300,00 as the total.
    ENTotalPagar->SetAsCurrency(linha_.BAIXATOTAL ? TCalculoEncargos::TotalAPagar(linha_) : linha_.VALORBAIXA);
    ENSaldoResidual->SetAsCurrency(TCalculoEncargos::SaldoResidual(linha_));
}

// A null field announces a change of the whole record, not an edit, and is ignored like the code's
// own writes. When AplicaCampoLinhaBaixa answers false, nothing is written back.
void TBaixaTitulosSimplBase::CampoLinhaMudou(TField* f) {
    if (aplicando_ || !f || !EmEdicao()) return;
    motor_.DataBaixa = cdsBaixa_->FieldByName(u"DATABAIXA")->AsDateTime();
    motor_.Inserindo = cdsBaixa_->State() == dsInsert;
    if (!AplicaCampoLinhaBaixa(motor_, linha_, f)) return;
    AplicaLinha();
}

void TBaixaTitulosSimplBase::CampoCabecalhoMudou(TField* f) {
    if (aplicando_ || !f || !cdsBaixa_->EmEdicao()) return;
    const QString nome = f->FieldName().toUpper();
    if (nome == u"DATABAIXA"_s) {
        const TDateTime nova = f->IsNull() ? DataVazia : f->AsDateTime();
        // Only a different day recalculates the charges: going from the 10th at 08:00 to the 10th
        // at 17:00 does not. Clearing the date keeps the charges but resets dataAnterior_, so
        // typing the same day again does recalculate.
        const bool mudou = nova != DataVazia && DateOf(nova) != DateOf(dataAnterior_);
        dataAnterior_ = nova;
        if (mudou) RecalculaEncargosSimpl();
        AtualizaMeioPagamento();
    } else if (nome == u"FK_TIPOPAGAMENTORECEBIMENTO"_s) {
        TipoPagamentoExibido();
    } else if (nome == u"FK_CONTACORRENTE"_s) {
        MostraConta();
    } else if (nome == u"FK_HISTORICOS"_s) {
        const int h = f->AsInteger();
        // The description is fetched only for a new, nonzero history, so a text the user has
        // rewritten survives further events with the same key.
        if (h != historicoAnterior_ && h != 0) {
            auto q = CriaConsultaGenerica(u"Select DESCRICAO From HISTORICO Where PK = :PK"_s, {{u"PK"_s, h}});
            if (q->Abre() && !q->IsEmpty()) {
                const QString d = q->FieldByName(u"DESCRICAO")->AsString();
                // This write raises another header event while aplicando_ is down. It ends without
                // effect, as no branch here handles DESCRICAOHISTORICO. A blank description leaves
                // the present text in place.
                if (!d.trimmed().isEmpty()) cdsBaixa_->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(d);
            }
        }
        historicoAnterior_ = h;
    }
}

void TBaixaTitulosSimplBase::TipoPagamentoExibido() {
    if (!cdsBaixa_->EmEdicao()) return;
    const int tipo = cdsBaixa_->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger();
    // Type 11 works without an account. It is not among the mandatory types below either, so the
    // disabled lookup is not required.
    const bool habilita = tipo != 11;
    // money that leaves an account (cash, deposit, boleto, 15) needs the account, or the
    // settlement would be saved without its bank movement
    DbLCBContaCorrente->Corvane()->Obrigatorio = tipo == 1 || tipo == 5 || tipo == 6 || tipo == 15;
    DbLCBContaCorrente->SetEnabled(habilita);
    // Clearing the key raises a header event, and through it MostraConta empties the agency and
    // bank texts.
    if (!habilita) cdsBaixa_->FieldByName(u"FK_CONTACORRENTE")->Clear();
}

void TBaixaTitulosSimplBase::MostraConta() {
    const int conta = cdsBaixa_->Active() ? cdsBaixa_->FieldByName(u"FK_CONTACORRENTE")->AsInteger() : 0;
    // The texts are emptied before anything else, so an early return leaves them blank and not
    // with the names of the previous account.
    ECAgencia->clear();
    ECBanco->clear();
    if (conta == 0 || !Ambiente || !Ambiente->RemoteServer) return;
    auto q = CriaConsultaGenerica(
        u"Select A.NOMEAGENCIA, B.DESCRICAO From CONTACORRENTE C left join AGENCIAS A on A.PK = C.FK_AGENCIAS "
        "left join BANCOS B on B.PK = A.FK_BANCOS Where C.PK = :PK"_s,
        {{u"PK"_s, conta}});
    // The left joins keep an account without agency or bank in the result, so it shows empty
    // texts. No row at all leaves both edits blank.
    if (!q->Abre() || q->IsEmpty()) return;
    ECAgencia->setText(q->FieldByName(u"NOMEAGENCIA")->AsString());
    ECBanco->setText(q->FieldByName(u"DESCRICAO")->AsString());
}

// Validates, posts and saves. It returns true only after the save succeeded and the dialog was
// accepted. Otherwise the dialog stays open, with the first failed rule shown if the amounts or
// the date were refused.
bool TBaixaTitulosSimplBase::Confirma() {
    if (!ValidaControles(this)) return false;
    // The amounts are checked again on the whole row, because a later edit of another field may
    // have broken a limit that held when the editor was left.
    QString m = motor_.ValidaValorPago(linha_);
    if (m.isEmpty()) m = motor_.ValidaDescontoAbatimento(linha_);
    if (m.isEmpty()) {
        const TField* e = cdsDadosTitulo_->FindField(u"DATAEMISSAO"_s);
        const TField* d = cdsBaixa_->FieldByName(u"DATABAIXA");
        // The date is compared here too, since the initial date of today is set by code and
        // doesn't pass through the editor's check. A título issued tomorrow would otherwise be
        // settled today.
        if (e && !e->IsNull() && !d->IsNull() && DateOf(d->AsDateTime()) < DateOf(e->AsDateTime()))
            m = u"A Data de Baixa não pode ser menor que a Data de Emissão."_s;
    }
    if (!m.isEmpty()) {
        Mensagem(m, 1);
        return false;
    }
    // This runs while both records are still in edit, so it can still complete fields. After the
    // posts below it would be too late.
    AntesDeGravar();
    aplicando_ = true;
    // The nested row is posted before the header that contains it, so the header record is
    // complete when it is handed to the save.
    if (cdsLinhas_->EmEdicao()) cdsLinhas_->Post();
    if (cdsBaixa_->EmEdicao()) cdsBaixa_->Post();
    aplicando_ = false;
    if (GravaDataSetTransacao(*cdsBaixa_)) {
        // The mark is set before accept(), so a close event raised on the way out finds it and
        // skips the question about cancelling.
        Confirmado = true;
        accept();
        return true;
    }
    // the dialog stays, ready to be changed and confirmed again
    aplicando_ = true;
    // The posts above ended the editing, and without it EmEdicao would be false and later changes
    // would be ignored. The header is reopened first, then its row.
    cdsBaixa_->Edit();
    cdsLinhas_->First();
    cdsLinhas_->Edit();
    aplicando_ = false;
    return false;
}

// Gives the part settled on the instalment's residual value, not the amount paid, which may
// include charges. The result is zero if the dialog was not confirmed or the row is gone.
Currency TBaixaTitulosSimplBase::Resultado() const {
    if (!Confirmado || !cdsLinhas_->Active() || cdsLinhas_->IsEmpty()) return Currency();
    return cdsLinhas_->FieldByName(u"VALORPARCELAPAGO")->AsCurrency();
}

// QDialog calls reject() on Esc. Sending it to close() makes that key go through the same question
// as the window's close button.
void TBaixaTitulosSimplBase::reject() {
    close();
}

void TBaixaTitulosSimplBase::closeEvent(QCloseEvent* e) {
    // Only the answer 6 lets an unconfirmed dialog close. With a different one the event is
    // ignored, and both records stay in edit with what was typed.
    if (!Confirmado && Mensagem(u"Deseja Cancelar Operação ?"_s, 3) != 6) {
        e->ignore();
        return;
    }
    if (!Confirmado) {
        // The row's changes are dropped before the header's, the same inner to outer order used
        // when posting.
        if (cdsLinhas_->Active() && cdsLinhas_->EmEdicao()) cdsLinhas_->Cancel();
        if (cdsBaixa_->Active() && cdsBaixa_->EmEdicao()) cdsBaixa_->Cancel();
    }
    e->accept();
    // The base class's done() is called directly, because this class's reject() would call close()
    // again. It sets the result that the caller of exec() receives.
    QDialog::done(Confirmado ? QDialog::Accepted : QDialog::Rejected);
}
