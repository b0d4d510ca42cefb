/*
 * Edits one open instalment of a payable or receivable título in plain controls that are not bound
 * to the dataset. CarregaParcela reads the instalment into cds_ and the controls, the handlers for
 * leaving a field check dates and derive the forecast and the total, and Confirma copies the
 * controls back and saves. With pkInicial_ set, the form serves that instalment and closes after
 * confirming or cancelling. With pkInicial_ at 0, the user picks from a list and Reinicia clears
 * the form for the next one. A rebate goes into cds_ as soon as its field is left, before the
 * other values.
 */
#include "payables/FManParcPagarReceber.h"

#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/FLibMsgBox.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FCadHistoricoParcPagarReceber.h"
#include "payables/FeriadosServidor.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An empty date gives an empty text instead of a formatted day zero.
QString TextoData(TDateTime d) {
    return EhDataVazia(d) ? QString() : ToQDate(d).toString(u"dd/MM/yyyy"_s);
}

// Formats with Brazilian separators and two decimals whatever the system locale is: 1234.5 becomes
// 1.234,50.
QString TextoValor(Currency v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.ToDouble(), 'f', 2);
}

void Data(TClientDataSet& ds, const QString& campo, TDateTime d) {
    if (EhDataVazia(d))
        ds.FieldByName(campo)->Clear();
    else
        ds.FieldByName(campo)->SetAsDateTime(d);
}

// Key 0 stands for no choice in a combo and is stored as null, so that no reference to a record 0
// is written.
void Chave(TClientDataSet& ds, const QString& campo, int pk) {
    if (pk == 0)
        ds.FieldByName(campo)->Clear();
    else
        ds.FieldByName(campo)->SetAsInteger(pk);
}

} // namespace

// Builds the controls, fills the lists, connects the signals and loads the initial instalment, in
// that order. The later steps rely on the earlier ones, as the comments at each step explain.
TManParcPagarReceber::TManParcPagarReceber(QWidget* owner, QChar PagarReceber, int PkParcela)
    : QDialog(owner), lado_(PagarReceber), pkInicial_(PkParcela) {
    setObjectName(u"ManParcPagarReceber"_s);
    setWindowTitle(u"Manutenção de Parcelas a "_s + TextoLado(lado_));
    auto* v = new QVBoxLayout(this);

    auto* cab = new QGridLayout;
    DbLCBTipoDocumento = new QComboBox(this);
    DbLCBTipoDocumento->setObjectName(u"DbLCBTipoDocumento"_s);
    DBLCBParcelaTitulo = new QComboBox(this);
    DBLCBParcelaTitulo->setObjectName(u"DBLCBParcelaTitulo"_s);
    DBLCBParcelaTitulo->setMinimumWidth(420);
    // Kept as a lambda because it serves twice: it is handed to the registration button beside the
    // combo and called further down for the first fill. The lists of charge types, accounts and
    // banks work the same way.
    const auto tiposDocumento = [this] {
        PreencheCombo(DbLCBTipoDocumento, QString(),
                      u"select PK, trim(cast(CODIGO as varchar(10))) || ' - ' || DESCRICAO as TEXTO\n"
                      "from TIPODOCUMENTO order by CODIGO, PK"_s);
    };
    QWidget* linhaTipo = nullptr;
    // Hands back through linhaTipo the row that goes into the grid in place of the bare combo.
    BotaoCadastroCombo(DbLCBTipoDocumento, u"AbreCadTipoDocumento"_s, tiposDocumento, &linhaTipo);
    cab->addWidget(new QLabel(u"Tipo Documento"_s, this), 0, 0);
    cab->addWidget(linhaTipo, 0, 1);
    cab->addWidget(new QLabel(u"Parcela do Titulo"_s, this), 1, 0);
    cab->addWidget(DBLCBParcelaTitulo, 1, 1, 1, 3);
    const auto rotulo = [this](const QString& nome) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    };
    LblNome = rotulo(u"LblNome"_s);
    LblEmissao = rotulo(u"LblEmissao"_s);
    LblValorTitulo = rotulo(u"LblValorTitulo"_s);
    LblNumeroParcela = rotulo(u"LblNumeroParcela"_s);
    LblHistorico = rotulo(u"LblHistorico"_s);
    LblLancamento = rotulo(u"LblLancamento"_s);
    LblOrigem = rotulo(u"LblOrigem"_s);
    cab->addWidget(new QLabel(EntidadeLado(lado_), this), 2, 0);
    cab->addWidget(LblNome, 2, 1, 1, 3);
    cab->addWidget(new QLabel(u"Emissão"_s, this), 3, 0);
    cab->addWidget(LblEmissao, 3, 1);
    cab->addWidget(new QLabel(u"Valor Título"_s, this), 3, 2);
    cab->addWidget(LblValorTitulo, 3, 3);
    cab->addWidget(new QLabel(u"Nº Parc."_s, this), 4, 0);
    cab->addWidget(LblNumeroParcela, 4, 1);
    cab->addWidget(new QLabel(u"Lançamento"_s, this), 4, 2);
    cab->addWidget(LblLancamento, 4, 3);
    cab->addWidget(new QLabel(u"Histórico"_s, this), 5, 0);
    cab->addWidget(LblHistorico, 5, 1, 1, 3);
    cab->addWidget(new QLabel(u"Origem"_s, this), 6, 0);
    cab->addWidget(LblOrigem, 6, 1, 1, 3);
    v->addLayout(cab);

    PParcela = new QFrame(this);
    PParcela->setObjectName(u"PParcela"_s);
    PParcela->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(PParcela);
    int linha = 0, coluna = 0;
    // Places label and editor pairs two to a row. The first pair takes columns 0 and 1 and moves
    // coluna to 2; the second takes 2 and 3, moves it to 4, and the position wraps to column 0 of
    // the next row. guarda returns the label when the caller needs to hide it later.
    const auto poe = [&](const QString& rotuloTexto, QWidget* w, QLabel** guarda = nullptr) {
        auto* l = new QLabel(rotuloTexto, PParcela);
        if (guarda) *guarda = l;
        g->addWidget(l, linha, coluna);
        g->addWidget(w, linha, coluna + 1);
        coluna += 2;
        if (coluna > 2) {
            coluna = 0;
            ++linha;
        }
    };
    const auto data = [this](const QString& nome) {
        auto* e = new TCvEditDate(PParcela);
        e->setObjectName(nome);
        return e;
    };
    const auto numero = [this](const QString& nome, const QString& picture) {
        auto* e = new TCvEditNum(PParcela);
        e->setObjectName(nome);
        e->SetPicture(picture);
        // rates and amounts of an instalment: its side (payable or receivable) carries the sign
        e->SetAceitaNegativos(false);
        return e;
    };
    const auto combo = [this](const QString& nome) {
        auto* c = new QComboBox(PParcela);
        c->setObjectName(nome);
        return c;
    };
    const QString dinheiro = u"9.999.999.999.999,99"_s;
    DbEDDataVencimento = data(u"DbEDDataVencimento"_s);
    DbEDDataPrevisao = data(u"DbEDDataPrevisao"_s);
    DbENPercDesconto = numero(u"DbENPercDesconto"_s, u"999,99"_s);
    DbEDDataPrazoDesconto = data(u"DbEDDataPrazoDesconto"_s);
    // Despite its name, this control holds the interest percentage: it is loaded from
    // PERCENTUALJUROS and saved to it.
    DbENValorMora = numero(u"DbENValorMora"_s, u"999,99"_s);
    DbENPercentualMulta = numero(u"DbENPercentualMulta"_s, u"999,99"_s);
    DbEDDataPrazoMulta = data(u"DbEDDataPrazoMulta"_s);
    DBENValorParcela = numero(u"DBENValorParcela"_s, dinheiro);
    DBENValorParcela->setReadOnly(true);
    DbLCBTipoPagamentoParcela = combo(u"DbLCBTipoPagamentoParcela"_s);
    DBLCBTipoCobranca = combo(u"DBLCBTipoCobranca"_s);
    DbLCBContaCorrente = combo(u"DbLCBContaCorrente"_s);
    DBECNumeroDocumento = new QLineEdit(PParcela);
    DBECNumeroDocumento->setObjectName(u"DBECNumeroDocumento"_s);
    DBECNumeroDocumento->setMaxLength(20);
    DBENValorAbatimento = numero(u"DBENValorAbatimento"_s, dinheiro);
    DbENValorTotal = numero(u"DbENValorTotal"_s, dinheiro);
    DbENValorTotal->setReadOnly(true);
    DBMMObservacao = new QPlainTextEdit(PParcela);
    DBMMObservacao->setObjectName(u"DBMMObservacao"_s);
    DBMMObservacao->setMaximumHeight(60);
    DBLCBBancoCobranca = combo(u"DBLCBBancoCobranca"_s);
    DBECStatus = new QLineEdit(PParcela);
    DBECStatus->setObjectName(u"DBECStatus"_s);
    DBECStatus->setReadOnly(true);
    // Marks the due and forecast dates as mandatory, while the two deadline dates may stay empty.
    // Confirma runs ValidaControles over the panel before it looks at the dates themselves.
    for (TCvEditDate* e : {DbEDDataVencimento, DbEDDataPrevisao})
        e->Corvane()->Obrigatorio = true;
    poe(u"Vencimento"_s, DbEDDataVencimento);
    poe(u"Previsão"_s, DbEDDataPrevisao);
    poe(u"% Desc.Ant."_s, DbENPercDesconto);
    poe(u"Prazo Desc."_s, DbEDDataPrazoDesconto);
    poe(u"% Juros"_s, DbENValorMora);
    poe(u"% Multa"_s, DbENPercentualMulta);
    poe(u"Multa Apartir"_s, DbEDDataPrazoMulta);
    poe(u"Valor a Parcela"_s, DBENValorParcela);
    poe(u"Tipo de Pagamento"_s, DbLCBTipoPagamentoParcela);
    const auto tiposCobranca = [this] {
        PreencheCombo(DBLCBTipoCobranca, QString(),
                      u"select PK, DESCRICAO as TEXTO from TIPOCOBRANCA order by CODIGO, PK"_s);
    };
    const auto bancos = [this] {
        PreencheCombo(DBLCBBancoCobranca, QString(),
                      u"select PK, trim(cast(CODIGOBANCO as varchar(10))) || ' - ' || DESCRICAO as TEXTO\n"
                      "from BANCOS order by CODIGOBANCO, PK"_s);
    };
    const auto contas = [this] { PreencheContasEmpresa(DbLCBContaCorrente, QString(), true); };
    QWidget *linhaCobranca = nullptr, *linhaConta = nullptr, *linhaBanco = nullptr;
    BotaoCadastroCombo(DBLCBTipoCobranca, u"AbreCadTipoCobranca"_s, tiposCobranca, &linhaCobranca);
    BotaoCadastroCombo(DbLCBContaCorrente, u"AbreCadContaCorrente"_s, contas, &linhaConta);
    BotaoCadastroCombo(DBLCBBancoCobranca, u"AbreCadBancos"_s, bancos, &linhaBanco);
    // the account's agency and bank beside it
    ECContaCorrente = new QLineEdit(linhaConta);
    ECContaCorrente->setObjectName(u"ECContaCorrente"_s);
    ECContaCorrente->setReadOnly(true);
    ECContaCorrente->setFocusPolicy(Qt::NoFocus);
    // The cast is unchecked, so it relies on the account row having a QHBoxLayout.
    static_cast<QHBoxLayout*>(linhaConta->layout())->addWidget(ECContaCorrente, 2);
    poe(u"Tipo de Cobrança"_s, linhaCobranca, &LblTipoCobranca);
    poe(u"Conta Corrente"_s, linhaConta);
    poe(u"Número do Documento"_s, DBECNumeroDocumento, &LblNumeroDocumento);
    poe(u"Valor Abatimento"_s, DBENValorAbatimento);
    poe(u"Valor Total"_s, DbENValorTotal);
    poe(u"Banco de Cobrança"_s, linhaBanco, &LblBancoCobranca);
    poe(u"Status"_s, DBECStatus);
    // After the sixteen pairs above, linha is 8 and the memo goes to row 9. The extra row keeps it
    // clear of a half-filled line should an odd number of pairs be placed.
    g->addWidget(new QLabel(u"Observação"_s, PParcela), linha + 1, 0);
    g->addWidget(DBMMObservacao, linha + 1, 1, 1, 3);
    v->addWidget(PParcela);

    auto* b = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    BtnHistorico = new QPushButton(u"&Historico"_s, this);
    BtnHistorico->setObjectName(u"BtnHistorico"_s);
    for (QPushButton* p : {BtnConfirma, BtnCancela, BtnHistorico}) {
        // Keeps Enter in a field from pressing one of these buttons, which QDialog would otherwise
        // do with an auto-default button.
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    v->addLayout(b);

    // receivables have no collection bank; payables no charge type nor document number
    const bool receber = lado_ != u'P';
    // GravaCampos makes the same split by side when saving, so a control shown or hidden here must
    // be treated alike there. Any side other than P counts as receivable.
    for (QWidget* w : {static_cast<QWidget*>(LblBancoCobranca), linhaBanco})
        w->setVisible(!receber);
    for (QWidget* w : {static_cast<QWidget*>(LblTipoCobranca), linhaCobranca,
                       static_cast<QWidget*>(LblNumeroDocumento), static_cast<QWidget*>(DBECNumeroDocumento)})
        w->setVisible(receber);

    // The connection is held in a member because cds_ receives just a plain pointer to it and
    // needs it for loading and saving.
    conexao_ = ConexaoModulo(u"DmCadTitulosReceber"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsManParcPagarReceber"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspManParcPagarReceber"_s);

    tiposDocumento();
    if (Ambiente && Ambiente->RemoteServer) {
        auto cfg = CriaConsultaGenerica(
            u"select USATIPODOCUMENTO from CONFIGURACAOFINANCEIRO where FK_EMPRESA = :EMPRESA"_s,
            {{u"EMPRESA"_s, Ambiente->PkEmpresa}});
        cfg->Open();
        // A company without a configuration row counts as not using document types. The combo is
        // then disabled, and Reinicia relies on usaTipo_ to restore the same state.
        usaTipo_ = !cfg->IsEmpty() && cfg->FieldByName(u"USATIPODOCUMENTO")->AsString() == u"S"_s;
    }
    DbLCBTipoDocumento->setEnabled(usaTipo_);
    PreencheTiposPagamento(DbLCBTipoPagamentoParcela, lado_, QString());
    contas();
    tiposCobranca();
    bancos();
    ListaParcelas();

    // Connected after the first fill, so that filling the document types does not list the
    // instalments again. The account signal is connected before the initial load below, so
    // choosing the instalment's account also shows its agency and bank.
    connect(DbLCBTipoDocumento, &QComboBox::currentIndexChanged, this, [this] { ListaParcelas(); });
    connect(DbLCBContaCorrente, &QComboBox::currentIndexChanged, this, [this] { MostraAgenciaBanco(); });
    // activated fires on a choice by the user and not on setCurrentIndex, so the selection made
    // inside CarregaParcela does not load the instalment a second time.
    connect(DBLCBParcelaTitulo, &QComboBox::activated, this, [this] {
        if (ChaveCombo(DBLCBParcelaTitulo) != 0) CarregaParcela(ChaveCombo(DBLCBParcelaTitulo));
    });
    connect(DbEDDataVencimento, &QLineEdit::editingFinished, this, [this] { SaiVencimento(); });
    connect(DbEDDataPrevisao, &QLineEdit::editingFinished, this, [this] { SaiPrevisao(); });
    for (TCvEditDate* e : {DbEDDataPrazoDesconto, DbEDDataPrazoMulta})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { ValidaData(e); });
    connect(DBENValorAbatimento, &QLineEdit::editingFinished, this, [this] { SaiAbatimento(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    connect(BtnHistorico, &QPushButton::clicked, this, [this] { Historico(); });

    // The panel stays disabled until an instalment is loaded. The initial load comes last because
    // it needs the filled combos and enables the panel itself.
    PParcela->setEnabled(false);
    BtnHistorico->setEnabled(false);
    if (pkInicial_ != 0) CarregaParcela(pkInicial_);
}

TManParcPagarReceber::~TManParcPagarReceber() {
    cds_->Close();
}

void TManParcPagarReceber::ListaParcelas() {
    // the side's open instalments of the company whose título has the chosen document type
    // (none chosen: títulos without one)
    const int tipo = ChaveCombo(DbLCBTipoDocumento);
    // Each part of the text is wrapped in coalesce because one null would make the whole
    // concatenation null. lpad turns day 5 into 05. The procedure takes the instalment key as its
    // argument, so its join needs no real condition. With no document type chosen, TIPO is 0 and
    // matches the coalesced null.
    PreencheCombo(
        DBLCBParcelaTitulo, QString(),
        u"select P.PK, trim(coalesce(P.DOCUMENTOPARCELA, '')) || ' | ' || coalesce(trim(TD.DESCRICAO), '')\n"
        "  || ' | ' || coalesce(lpad(extract(day from P.DATAVENCIMENTO), 2, '0') || '/'\n"
        "  || lpad(extract(month from P.DATAVENCIMENTO), 2, '0') || '/' || extract(year from P.DATAVENCIMENTO), '')\n"
        "  || ' | ' || coalesce(cast(P.VALORTOTAL as varchar(20)), '') || ' | ' || coalesce(trim(E.NOME), '')\n"
        "  as TEXTO\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "join PROC_STATUSATUALPARCTITULO(P.PK) SA on 1 = 1\n"
        "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "where T.FK_EMPRESAS = :EMPRESA and T.PAGARRECEBER = :LADO\n"
        "  and coalesce(T.FK_TIPODOCUMENTO, 0) = :TIPO\n"
        "  and SA.FK_STATUS in (1, 3, 5, 6, 10)\n"
        "order by P.DATAVENCIMENTO, P.PK"_s,
        {{u"EMPRESA"_s, Ambiente ? Ambiente->PkEmpresa : 0},
         {u"LADO"_s, QString(lado_ == u'P' ? u'P' : u'R')},
         {u"TIPO"_s, tipo}});
}

// Loads an instalment and prepares the form for editing. It returns false when the query fails or
// finds nothing, leaving the dataset closed and the focus on the first usable selector. A query
// error is shown, whereas an empty result is silent.
bool TManParcPagarReceber::CarregaParcela(int Pk) {
    TCvClientDataSet& ds = *cds_;
    ds.Close();
    PreparaParametros(ds);
    DefineParametroCiclo(ds, ftInteger, u"iPk"_s, Pk);
    try {
        ds.Open();
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
    }
    if (!ds.Active() || ds.IsEmpty()) {
        ds.Close();
        PrimeiroControle()->setFocus();
        return false;
    }
    // Remembered apart from the dataset because SaiAbatimento may change VALORTOTAL in cds_, while
    // a cancelled form must still report the total as it was loaded.
    valorCarregado_ = ds.FieldByName(u"VALORTOTAL")->AsCurrency();
    emissao_ = ds.FieldByName(u"DATAEMISSAO")->AsDateTime();
    // An instalment given by key may be missing from the list, for instance when its título has
    // another document type. The selection is then left alone and the loading goes on.
    const int i = DBLCBParcelaTitulo->findData(Pk);
    if (i >= 0) DBLCBParcelaTitulo->setCurrentIndex(i);
    MostraParcela();
    PParcela->setEnabled(true);
    BtnHistorico->setEnabled(true);
    // Both selectors are locked while an instalment is open, so another cannot be loaded over
    // unsaved changes. Reinicia unlocks them.
    DBLCBParcelaTitulo->setEnabled(false);
    DbLCBTipoDocumento->setEnabled(false);
    // a rebate moves the amount due: only while no payment is recorded against it
    const auto pagas = CriaConsultaGenerica(
        u"select count(*) as QUANTIDADE from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = :PK"_s,
        {{u"PK"_s, Pk}});
    pagas->Open();
    const bool temBaixas = pagas->FieldByName(u"QUANTIDADE")->AsInteger() > 0;
    // Status 10 blocks the rebate as well. Confirma looks at this enabled state to decide whether
    // the rebate has to be checked.
    DBENValorAbatimento->setEnabled(!temBaixas && ds.FieldByName(u"FK_STATUS")->AsInteger() != 10);
    DbEDDataVencimento->setFocus();
    // Reference dates for the two leave handlers, taken after the controls are filled. They let
    // the handlers tell a real change from the focus merely passing through.
    vencimentoAoEntrar_ = DbEDDataVencimento->AsDate();
    previsaoAoEntrar_ = DbEDDataPrevisao->AsDate();
    return true;
}

// Names where the título came from. The order of the tests matters because the first match wins: a
// payable with both a fixed expense and an entry invoice shows "Despesa Fixa". With nothing loaded
// or no known origin the text is empty.
QString TManParcPagarReceber::Origem() const {
    const TClientDataSet& ds = *cds_;
    if (!ds.Active() || ds.IsEmpty()) return {};
    const auto tem = [&ds](const char16_t* c) { return !ds.FieldByName(QStringView(c))->IsNull(); };
    if (lado_ == u'P') {
        if (ds.FieldByName(u"LCTOSIMPLIFICADO")->AsString() == u"S"_s) return u"Lcto Simplificado"_s;
        if (tem(u"FK_DESPESASFIXAS")) return u"Despesa Fixa"_s;
        if (tem(u"FK_NOTAFISCALENTRADA")) return u"NF-Entrada"_s;
        if (tem(u"FK_NOTAFISCALSAIDA")) return u"NF-Saída"_s;
        return {};
    }
    if (tem(u"FK_APURACAOREEMBOLSOS")) return u"Apuração de Reembolso"_s;
    if (tem(u"FK_NOTAFISCALSAIDA")) return u"NF-Saída"_s;
    if (tem(u"FK_PRENOTA")) return u"Pré Nota"_s;
    if (tem(u"FK_PEDIDOVENDA")) return u"Pedido Venda"_s;
    return {};
}

// Copies the record into the controls, including those hidden for this side. Nothing flows back
// until SaiAbatimento or GravaCampos runs.
void TManParcPagarReceber::MostraParcela() {
    TClientDataSet& ds = *cds_;
    const auto f = [&ds](const char16_t* c) { return ds.FieldByName(QStringView(c)); };
    LblNome->setText(f(u"NOME")->AsString());
    LblEmissao->setText(TextoData(f(u"DATAEMISSAO")->AsDateTime()));
    LblValorTitulo->setText(TextoValor(f(u"VALORTITULO")->AsCurrency()));
    LblNumeroParcela->setText(f(u"NUMERODAPARCELA")->AsString());
    LblHistorico->setText(f(u"DESCRICAOHISTORICO")->AsString());
    LblLancamento->setText(TextoData(f(u"DATALANCAMENTO")->AsDateTime()));
    LblOrigem->setText(Origem());
    DbEDDataVencimento->SetAsDate(f(u"DATAVENCIMENTO")->AsDateTime());
    DbEDDataPrevisao->SetAsDate(f(u"DATAPREVISAO")->AsDateTime());
    DbEDDataPrazoDesconto->SetAsDate(f(u"DATAPRAZODESCONTO")->AsDateTime());
    DbEDDataPrazoMulta->SetAsDate(f(u"DATAPRAZOMULTA")->AsDateTime());
    DbENPercDesconto->SetAsCurrency(f(u"PERCENTUALDESCONTO")->AsCurrency());
    DbENValorMora->SetAsCurrency(f(u"PERCENTUALJUROS")->AsCurrency());
    DbENPercentualMulta->SetAsCurrency(f(u"PERCENTUALMULTA")->AsCurrency());
    DBENValorParcela->SetAsCurrency(f(u"VALORPARCELA")->AsCurrency());
    DBENValorAbatimento->SetAsCurrency(f(u"VALORABATIMENTO")->AsCurrency());
    DbENValorTotal->SetAsCurrency(f(u"VALORTOTAL")->AsCurrency());
    PosicionaCombo(DbLCBTipoPagamentoParcela, f(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger());
    PosicionaCombo(DBLCBTipoCobranca, f(u"FK_TIPOCOBRANCA")->AsInteger());
    PosicionaCombo(DbLCBContaCorrente, f(u"FK_CONTACORRENTE")->AsInteger());
    PosicionaCombo(DBLCBBancoCobranca, f(u"FK_BANCOS")->AsInteger());
    DBECNumeroDocumento->setText(f(u"NUMERODOCUMENTO")->AsString());
    DBMMObservacao->setPlainText(f(u"OBSERVACAO")->AsString());
    DBECStatus->setText(f(u"STATUSATUAL")->AsString());
}

// Refuses a date before the issue date and returns the focus to it. Comparing with floor ignores
// the time of day: an issue at 45000.75 accepts 45000.0, which is the same day. An empty date
// passes, and so does any date when the título has no issue date.
bool TManParcPagarReceber::ValidaData(TCvEditDate* Edit) {
    const TDateTime d = Edit->AsDate();
    if (EhDataVazia(d) || EhDataVazia(emissao_) || std::floor(d) >= std::floor(emissao_)) return true;
    Mensagem(u"A Data não pode ser menor que Data de Emissão do Título"_s, 1);
    Edit->setFocus();
    return false;
}

// A new due date replaces the forecast with the business day the calendar gives for it. An
// unchanged or empty due date leaves the forecast alone.
void TManParcPagarReceber::SaiVencimento() {
    if (!cds_->Active() || !ValidaData(DbEDDataVencimento)) return;
    const TDateTime venc = DbEDDataVencimento->AsDate();
    if (std::floor(venc) != std::floor(vencimentoAoEntrar_) && !EhDataVazia(venc)) {
        DbEDDataPrevisao->SetAsDate(CalendarioEmpresa().ProximoDiaUtilEmpresa(venc));
        // Both references move on, so leaving the forecast field next is not mistaken for a change
        // by the user, and leaving the due date again does not recalculate.
        previsaoAoEntrar_ = DbEDDataPrevisao->AsDate();
        vencimentoAoEntrar_ = venc;
    }
}

void TManParcPagarReceber::SaiPrevisao() {
    if (!cds_->Active() || !ValidaData(DbEDDataPrevisao)) return;
    // only a forecast the user changed: the focus passing through keeps the one the instalment has
    if (std::floor(DbEDDataPrevisao->AsDate()) == std::floor(previsaoAoEntrar_)) return;
    // the forecast follows the due date (the user decides about a non-business one); the typed
    // forecast itself is not kept
    TDateTime data = DbEDDataVencimento->AsDate();
    if (EhDataVazia(data)) return;
    TCalendario& c = CalendarioEmpresa();
    // The callback runs when the calendar needs a decision and maps the button position to a
    // choice: 0 postpones, 2 brings forward. Any other answer keeps the date.
    c.AjustaDiaUtil(data, u"N", u"N", c.Empresa(), 0, [](const QString& Texto) {
        switch (MensagemBotoes(Texto, 3, {u"&Prorroga"_s, u"&Mantém"_s, u"&Antecipa"_s})) {
        case 0: return TEscolhaDiaUtil::Prorroga;
        case 2: return TEscolhaDiaUtil::Antecipa;
        default: return TEscolhaDiaUtil::Mantem;
        }
    });
    DbEDDataPrevisao->SetAsDate(data);
    // The adjusted date becomes the reference, so the question is not repeated when the focus
    // passes again.
    previsaoAoEntrar_ = data;
}

// Checks the rebate and recomputes the total in cds_; nothing goes to the server yet. It returns
// false just for a refused rebate, which Confirma takes as a reason to stop. With nothing loaded
// it returns true.
bool TManParcPagarReceber::SaiAbatimento() {
    TClientDataSet& ds = *cds_;
    if (!ds.Active() || ds.IsEmpty()) return true;
    const Currency parcela = ds.FieldByName(u"VALORPARCELA")->AsCurrency();
    const Currency abatimento = DBENValorAbatimento->AsCurrency();
    // A rebate equal to the instalment is refused too: on 100.00, 99.99 passes and 100.00 does
    // not. The last accepted rebate is put back in the field.
    if (abatimento >= parcela) {
        Mensagem(u"O Valor do Desconto deve ser menor que o Valor da Parcela."_s, 1);
        DBENValorAbatimento->SetAsCurrency(ds.FieldByName(u"VALORABATIMENTO")->AsCurrency());
        DBENValorAbatimento->setFocus();
        return false;
    }
    // An unchanged rebate needs no new total, unless the total field is blank and has to be
    // filled.
    if (abatimento == ds.FieldByName(u"VALORABATIMENTO")->AsCurrency() && !DbENValorTotal->text().isEmpty())
        return true;
    // With an instalment of 250.00 and a rebate of 30.00, 220.00 goes to both the total and the
    // open amount. They can be equal because the rebate field is disabled once payments exist.
    const Currency total = Arredonda(parcela - abatimento, 2);
    ds.Edit();
    ds.FieldByName(u"VALORABATIMENTO")->SetAsCurrency(abatimento);
    ds.FieldByName(u"VALORTOTAL")->SetAsCurrency(total);
    ds.FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(total);
    ds.Post();
    DbENValorTotal->SetAsCurrency(total);
    return true;
}

// Copies the controls to the record in one edit. A field may throw halfway and leave the dataset
// in edit state, which Confirma handles. The rebate and the totals are absent because
// SaiAbatimento has already written them.
void TManParcPagarReceber::GravaCampos() {
    TClientDataSet& ds = *cds_;
    ds.Edit();
    Data(ds, u"DATAVENCIMENTO"_s, DbEDDataVencimento->AsDate());
    Data(ds, u"DATAPREVISAO"_s, DbEDDataPrevisao->AsDate());
    Data(ds, u"DATAPRAZODESCONTO"_s, DbEDDataPrazoDesconto->AsDate());
    Data(ds, u"DATAPRAZOMULTA"_s, DbEDDataPrazoMulta->AsDate());
    ds.FieldByName(u"PERCENTUALDESCONTO")->SetAsCurrency(DbENPercDesconto->AsCurrency());
    ds.FieldByName(u"PERCENTUALJUROS")->SetAsCurrency(DbENValorMora->AsCurrency());
    ds.FieldByName(u"PERCENTUALMULTA")->SetAsCurrency(DbENPercentualMulta->AsCurrency());
    Chave(ds, u"FK_TIPOPAGAMENTORECEBIMENTO"_s, ChaveCombo(DbLCBTipoPagamentoParcela));
    Chave(ds, u"FK_CONTACORRENTE"_s, ChaveCombo(DbLCBContaCorrente));
    // The columns of the other side are left untouched, since their controls are hidden and the
    // user could not have seen what would be saved.
    if (lado_ == u'P')
        Chave(ds, u"FK_BANCOS"_s, ChaveCombo(DBLCBBancoCobranca));
    else {
        Chave(ds, u"FK_TIPOCOBRANCA"_s, ChaveCombo(DBLCBTipoCobranca));
        ds.FieldByName(u"NUMERODOCUMENTO")->SetAsString(DBECNumeroDocumento->text());
    }
    ds.FieldByName(u"OBSERVACAO")->SetAsString(DBMMObservacao->toPlainText());
    ds.Post();
}

// The status text goes to the history form and is read again afterwards, so a change made there
// appears here. The control is updated, but the STATUSATUAL field in cds_ is not.
void TManParcPagarReceber::Historico() {
    TClientDataSet& ds = *cds_;
    if (!ds.Active() || ds.IsEmpty()) return;
    QString status = ds.FieldByName(u"STATUSATUAL")->AsString();
    AbreCadHistoricoParcPagarReceber(this, ds.FieldByName(u"PK")->AsInteger(), lado_, status);
    DBECStatus->setText(status);
}

// Runs every check before touching the other fields, and returns false with the form still open
// when one fails. Success closes the form or prepares it for the next instalment, depending on
// pkInicial_.
bool TManParcPagarReceber::Confirma() {
    TClientDataSet& ds = *cds_;
    if (!ds.Active() || ds.IsEmpty()) return false;
    if (!ValidaControles(PParcela)) return false;
    // The four dates are checked again because leaving a field with a bad date shows a message but
    // does not undo it.
    for (TCvEditDate* e : {DbEDDataVencimento, DbEDDataPrevisao, DbEDDataPrazoDesconto, DbEDDataPrazoMulta})
        if (!ValidaData(e)) return false;
    if (DBENValorAbatimento->isEnabled() && !SaiAbatimento()) return false;
    // a value a field refuses (a text wider than its column) is said; the form keeps what was
    // typed and the instalment stays as it was
    try {
        GravaCampos();
    } catch (const Exception& e) {
        // Cancel takes the dataset out of the edit that GravaCampos left open, so a second attempt
        // starts from a clean record.
        if (ds.State() == dsEdit || ds.State() == dsInsert) ds.Cancel();
        Mensagem(e.Message(), 1);
        return false;
    }
    if (!GravaDataSetTransacao(ds)) return false;
    confirmado_ = true;
    // Stored before Reinicia can close the dataset; Resultado reads it once the form has finished.
    valorConfirmado_ = ds.FieldByName(u"VALORTOTAL")->AsCurrency();
    if (pkInicial_ != 0) {
        accept();
        return true;
    }
    Reinicia();
    return true;
}

// Closing the dataset comes first: it drops unsaved changes and makes the leave handlers return
// early while the controls are being emptied.
void TManParcPagarReceber::Reinicia() {
    cds_->Close();
    PParcela->setEnabled(false);
    BtnHistorico->setEnabled(false);
    DBLCBParcelaTitulo->setEnabled(true);
    DbLCBTipoDocumento->setEnabled(usaTipo_);
    // The list is read again because a confirmed instalment may now have another due date or total
    // in its text.
    ListaParcelas();
    DBLCBParcelaTitulo->setCurrentIndex(0);
    for (TCvEditDate* e : {DbEDDataVencimento, DbEDDataPrevisao, DbEDDataPrazoDesconto, DbEDDataPrazoMulta})
        e->SetAsDate(DataVazia);
    for (TCvEditNum* e :
         {DbENPercDesconto, DbENValorMora, DbENPercentualMulta, DBENValorParcela, DBENValorAbatimento, DbENValorTotal})
        e->SetAsCurrency(Currency());
    DBECNumeroDocumento->clear();
    DBMMObservacao->clear();
    DBECStatus->clear();
    for (QLabel* l : {LblNome, LblEmissao, LblValorTitulo, LblNumeroParcela, LblHistorico, LblLancamento, LblOrigem})
        l->clear();
    PrimeiroControle()->setFocus();
}

// A disabled combo cannot take the focus, so the instalment list stands in when document types are
// not in use.
QWidget* TManParcPagarReceber::PrimeiroControle() const {
    return DbLCBTipoDocumento->isEnabled() ? static_cast<QWidget*>(DbLCBTipoDocumento) : DBLCBParcelaTitulo;
}

// Shows agency and bank of the chosen account, or nothing when no account is chosen. The left
// joins keep an account without an agency in the result, and the coalesced parts then give "- / -"
// instead of a null text.
void TManParcPagarReceber::MostraAgenciaBanco() {
    const int conta = ChaveCombo(DbLCBContaCorrente);
    QString texto;
    if (conta != 0) {
        auto q = CriaConsultaGenerica(
            u"select coalesce(trim(AG.CODIGOAGENCIA), '') || '-' || coalesce(trim(AG.NOMEAGENCIA), '') || ' / ' ||\n"
            "  coalesce(trim(cast(B.CODIGOBANCO as varchar(10))), '') || '-' || coalesce(trim(B.DESCRICAO), '')\n"
            "  as TEXTO\n"
            "from CONTACORRENTE C\n"
            "left join AGENCIAS AG on AG.PK = C.FK_AGENCIAS\n"
            "left join BANCOS B on B.PK = AG.FK_BANCOS\n"
            "where C.PK = :PK"_s,
            {{u"PK"_s, conta}});
        q->Open();
        if (!q->IsEmpty()) texto = q->FieldByName(u"TEXTO")->AsString();
    }
    ECContaCorrente->setText(texto);
}

// When opened for a given instalment, cancelling closes the form. In list mode it drops the
// changes and returns to the selection.
void TManParcPagarReceber::Cancela() {
    if (pkInicial_ != 0) {
        reject();
        return;
    }
    Reinicia();
}

// Gives the total of the instalment the form was opened for. Loaded at 500.00 and confirmed with a
// rebate of 50.00 it returns 450.00; cancelled, it returns 500.00. In list mode there is no single
// instalment, so the result is 0.
double TManParcPagarReceber::Resultado() const {
    if (pkInicial_ == 0) return 0;
    return (confirmado_ ? valorConfirmado_ : valorCarregado_).ToDouble();
}

// With an instalment loaded Esc acts as the cancel button, so in list mode a first Esc clears the
// form and a second closes it. Returning here keeps QDialog from handling the key and closing at
// once.
void TManParcPagarReceber::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (BtnCancela->isEnabled() && cds_->Active())
            Cancela();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The right checked depends on the side. A refused right returns 0, the same value as list mode,
// so a caller cannot tell the two apart. Resultado is read while the form still exists.
double AbreManParcPagarReceber(QWidget* Owner, QChar PagarReceber, int PkParcela) {
    if (!VerificaDireito(PagarReceber == u'P' ? u"ManParcPagar"_s : u"ManParcReceber"_s, tdAcesso)) return 0;
    auto form = std::make_unique<TManParcPagarReceber>(Owner, PagarReceber, PkParcela);
    ShowFormModal(form.get());
    return form->Resultado();
}
