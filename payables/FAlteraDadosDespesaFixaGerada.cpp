/*
 * Edits one título and its instalment directly in the datasets of the caller's list, through
 * data-bound controls. The constructor takes a save point and remembers the entry values; each Sai
 * method compares the current value with its entry value and, when it changed, carries it to the
 * dependent fields. These exits run when a control loses focus and again from Confirma, so they
 * must stay harmless when repeated. Confirma posts the pending rows, while Cancela drops them and
 * goes back to the save point.
 */
#include "payables/FAlteraDadosDespesaFixaGerada.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/FLibMsgBox.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastroBase.h"
#include "components/LibLookupsRateio.h"
#include "payables/LookupsOrdensDespesas.h"
#include "payables/FApropriacoes.h"
#include "payables/FeriadosServidor.h"
#include "payables/RegrasOrdensDespesas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A null key reads as 0, so null and 0 compare as equal in the entry snapshot and
// SaiContaBancoTipo can treat 0 as "no record".
int Chave(TClientDataSet& ds, const char16_t* campo) {
    const TField* f = ds.FieldByName(QString::fromUtf16(campo));
    return f->IsNull() ? 0 : f->AsInteger();
}
// Leaves a dataset that is already being edited or inserted alone, so the exits can call it freely
// before they write.
void Edita(TClientDataSet& ds) {
    if (ds.State() != dsEdit && ds.State() != dsInsert) ds.Edit();
}
// Item key fields in the same order as aprop_; SaiValor indexes both arrays with the same i, so
// they must be changed together.
const char16_t* const kItens[3] = {u"FK_CLASSFINANCEIRA", u"FK_CENTROCUSTO", u"FK_AREAS"};
} // namespace

// The datasets are kept by reference and pointer, so they must outlive the dialog. The título
// needs a current row, because its fields are read and edited here.
TAlteraDadosDespesaFixaGerada::TAlteraDadosDespesaFixaGerada(QWidget* owner, TClientDataSet& Titulos,
                                                             TClientDataSet& Parcelas,
                                                             TClientDataSet& ApropClassFinanceira,
                                                             TClientDataSet& ApropCentroCusto,
                                                             TClientDataSet& ApropAreas)
    : QDialog(owner), titulos_(Titulos), parcelas_(Parcelas),
      aprop_{&ApropClassFinanceira, &ApropCentroCusto, &ApropAreas} {
    setObjectName(u"AlteraDadosDespesaFixaGerada"_s);
    setWindowTitle(u"Manutenção de Parcelas a "_s);
    fonteTitulo_ = new TDataSource(this);
    fonteTitulo_->SetDataSet(&titulos_);
    fonteParcela_ = new TDataSource(this);
    fonteParcela_->SetDataSet(&parcelas_);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    // Two field builders share one form layout: t binds controls to the título and p to the
    // instalment, so rows of both datasets appear mixed in the order of the calls.
    TCamposCadastro t(this, f, fonteTitulo_);
    TCamposCadastro p(this, f, fonteParcela_);
    const auto lookup = [this, f](const QString& Nome, const QString& Legenda, const QString& Campo,
                                  const QString& Sql, const QString& Alias, const QString& Exibido,
                                  const QString& Lista, const QString& Abertura) {
        TCvDbLookupComboBox* l = NovoLookupDono(this, fonteTitulo_, Campo,
                                                  {.Nome = Nome, .Sql = Sql, .Alias = Alias, .CampoExibido = Exibido,
                                                   .ListField = Lista, .Abertura = Abertura, .Consulta = {},
                                                   .MinimoParaSelect = 0, .Picture = {}});
        f->addRow(Legenda, l);
        return l;
    };
    // clang-format off
    DBDocumento        = t.Campo<TCvDbEditChar>(u"DBDocumento"_s,        {}, u"DOCUMENTO"_s,          u"Documento"_s,  Obrigatorio);
    EdFornecedor = new QLineEdit(this);
    EdFornecedor->setObjectName(u"EdFornecedor"_s);
    EdFornecedor->setReadOnly(true);
    f->addRow(u"Fornecedor"_s, EdFornecedor);
    DbEDDataEmissao    = t.Campo<TCvDbEditDate>(u"DbEDDataEmissao"_s,    {}, u"DATAEMISSAO"_s,        u"Emissão"_s);
    DbECHistorico      = t.Campo<TCvDbEditChar>(u"DbECHistorico"_s,      {}, u"DESCRICAOHISTORICO"_s, u"Histórico"_s,  Obrigatorio);
    DbEDDataVencimento = p.Campo<TCvDbEditDate>(u"DbEDDataVencimento"_s, {}, u"DATAVENCIMENTO"_s,     u"Vencimento"_s, Obrigatorio);
    DbEDDataPrevisao   = p.Campo<TCvDbEditDate>(u"DbEDDataPrevisao"_s,   {}, u"DATAPREVISAO"_s,       u"Previsão"_s,   Obrigatorio);
    DbLCBContaCorrente = lookup(u"DbLCBContaCorrente"_s, u"Conta Corrente"_s, u"FK_CONTACORRENTE"_s,
        u"Select C.PK, C.CONTACORRENTE From CONTACORRENTE C Where C.FK_EMPRESAS = :FK_EMPRESAS and C.ATIVO = 'S' and ClausulaLookup"_s,
        u"C"_s, u"CONTACORRENTE"_s, u"C.CONTACORRENTE"_s, u"AbreCadContaCorrente"_s);
    // Bound to the total of the título, not to the instalment; SaiValor is what carries a new
    // amount to the instalment and the apportionments.
    DBENValorParcela   = t.Campo<TCvDbEditNum>(u"DBENValorParcela"_s,    u"9.999.999.999,99"_s, u"VALORTOTAL"_s, u"Valor"_s);
    DBLCBBancoCobranca = lookup(u"DBLCBBancoCobranca"_s, u"Banco Cobrança"_s, u"FK_BANCOS"_s,
        u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s,
        u"B"_s, u"CODIGOBANCO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s, u"AbreCadBancos"_s);
    DbLCBTipoPagamentoParcela = lookup(u"DbLCBTipoPagamentoParcela"_s, u"Tipo Pagamento"_s, u"FK_TIPOPAGAMENTORECEBIMENTO"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOPAGAMENTORECEBIMENTO T Where T.USANOCONTASPAGAR = 'S' and ClausulaLookup"_s,
        u"T"_s, u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, {});
    // clang-format on
    DbLCBContaCorrente->KeyFieldAssociado.clear();
    DBDocumento->SetCharCase(ecUpperCase);
    DBDocumento->SetMaxLength(15);
    DbECHistorico->SetMaxLength(120);
    DbEDDataEmissao->setEnabled(false);
    // DataValida stands before ok in the expression so that it still runs, with its message, when
    // an earlier check has already set ok to false.
    DbEDDataVencimento->SetOnValida([this](QObject*, bool& ok) { ok = DataValida(DbEDDataVencimento) && ok; });
    DbEDDataPrevisao->SetOnValida([this](QObject*, bool& ok) { ok = DataValida(DbEDDataPrevisao) && ok; });
    auto* b = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    for (QPushButton* x : {BtnConfirma, BtnCancela}) {
        // Without this, Enter in an edit could press one of the buttons, as QDialog does with
        // auto-default buttons.
        x->setAutoDefault(false);
        b->addWidget(x);
    }
    v->addLayout(b);
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    // These are the controls whose exit has something to carry over. The history edit has no
    // dependent field, so it is not watched.
    for (QWidget* w : {static_cast<QWidget*>(DbEDDataVencimento), static_cast<QWidget*>(DbEDDataPrevisao),
                       static_cast<QWidget*>(DBDocumento), static_cast<QWidget*>(DBENValorParcela),
                       static_cast<QWidget*>(DbLCBContaCorrente), static_cast<QWidget*>(DBLCBBancoCobranca),
                       static_cast<QWidget*>(DbLCBTipoPagamentoParcela)})
        w->installEventFilter(this);

    // the point to come back to, then the edit states and the mark
    ponto_ = titulos_.SavePoint();
    EdFornecedor->setText(titulos_.FieldByName(u"NOMEFORNECEDOR")->AsString());
    Edita(titulos_);
    Edita(parcelas_);
    // Written after the save point was taken, so that cancelling takes the mark back with the
    // other changes.
    titulos_.FieldByName(u"DESPESAFIXACONFIRMADA")->SetAsString(u"S"_s);
    // What the exits compare with. They are read once the rows are in edit state, and each exit
    // renews its own value after it accepts a change.
    vencimentoEntrada_ = parcelas_.FieldByName(u"DATAVENCIMENTO")->AsDateTime();
    previsaoEntrada_ = parcelas_.FieldByName(u"DATAPREVISAO")->AsDateTime();
    documentoEntrada_ = titulos_.FieldByName(u"DOCUMENTO")->AsString();
    valorEntrada_ = titulos_.FieldByName(u"VALORTOTAL")->AsCurrency();
    chavesEntrada_[0] = Chave(titulos_, u"FK_CONTACORRENTE");
    chavesEntrada_[1] = Chave(titulos_, u"FK_BANCOS");
    chavesEntrada_[2] = Chave(titulos_, u"FK_TIPOPAGAMENTORECEBIMENTO");
}

// The datasets belong to the caller and live on, so the sources let go of them before the dialog
// and its bound controls are destroyed.
TAlteraDadosDespesaFixaGerada::~TAlteraDadosDespesaFixaGerada() {
    fonteTitulo_->SetDataSet(nullptr);
    fonteParcela_->SetDataSet(nullptr);
}

// Reads the edit, not the field, and compares with the emission date. An empty date passes here; a
// date equal to the emission date is accepted too.
bool TAlteraDadosDespesaFixaGerada::DataValida(TCvDbEditDate* Edit) {
    const TDateTime data = Edit->AsDate();
    const TDateTime emissao = titulos_.FieldByName(u"DATAEMISSAO")->AsDateTime();
    if (EhDataVazia(data) || data >= emissao) return true;
    Mensagem(u"A Data não pode ser menor que Data de Emissão do Título"_s, 1);
    return false;
}

bool TAlteraDadosDespesaFixaGerada::SaiVencimento() {
    TField* venc = parcelas_.FieldByName(u"DATAVENCIMENTO");
    const TDateTime data = venc->AsDateTime();
    if (data == vencimentoEntrada_) return true;
    if (!DataValida(DbEDDataVencimento)) return false;
    // Renewed only after the date was accepted, so a refused date still counts as changed and is
    // checked again by the next exit or by Confirma.
    vencimentoEntrada_ = data;
    const TDateTime util = CalendarioEmpresa().ProximoDiaUtilEmpresa(data);
    Edita(parcelas_);
    for (const char16_t* c : {u"DATAPREVISAO", u"DATAPRAZODESCONTO", u"DATAPRAZOMULTA"})
        parcelas_.FieldByName(QString::fromUtf16(c))->SetAsDateTime(util);
    // The forecast has just been written by code; without this line SaiPrevisao would take it for
    // a change made by the user and ask about it.
    previsaoEntrada_ = util;
    return true;
}

// The typed forecast is checked against the emission date and then acts as a trigger: the value
// stored is the due date after AjustaDiaUtil, which changes data in place with the user's answer.
bool TAlteraDadosDespesaFixaGerada::SaiPrevisao() {
    const TDateTime previsao = parcelas_.FieldByName(u"DATAPREVISAO")->AsDateTime();
    if (previsao == previsaoEntrada_) return true;
    if (!DataValida(DbEDDataPrevisao)) return false;
    // the forecast follows the due date; the user decides about a non-business one
    TDateTime data = parcelas_.FieldByName(u"DATAVENCIMENTO")->AsDateTime();
    TCalendario& c = CalendarioEmpresa();
    c.AjustaDiaUtil(data, u"N", u"N", c.Empresa(), 0, [](const QString& Texto) {
        // The cases follow the order of the button texts: 0 for the first, 2 for the third. Any
        // other result, the middle button included, keeps the date.
        switch (MensagemBotoes(Texto, 3, {u"&Prorroga"_s, u"&Mantém"_s, u"&Antecipa"_s})) {
        case 0: return TEscolhaDiaUtil::Prorroga;
        case 2: return TEscolhaDiaUtil::Antecipa;
        default: return TEscolhaDiaUtil::Mantem;
        }
    });
    Edita(parcelas_);
    parcelas_.FieldByName(u"DATAPREVISAO")->SetAsDateTime(data);
    previsaoEntrada_ = data;
    return true;
}

// The document number is held by both the título and its instalment, so a change in the first is
// copied to the second.
void TAlteraDadosDespesaFixaGerada::SaiDocumento() {
    const QString documento = titulos_.FieldByName(u"DOCUMENTO")->AsString();
    if (documento == documentoEntrada_) return;
    documentoEntrada_ = documento;
    Edita(parcelas_);
    parcelas_.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(documento);
}

bool TAlteraDadosDespesaFixaGerada::SaiValor() {
    TField* total = titulos_.FieldByName(u"VALORTOTAL");
    const Currency valor = NovoValorDespesa(total->AsCurrency());
    // Both comparisons are needed: when NovoValorDespesa turns a different typed amount into the
    // entry value, the field still holds the typed one and has to be written below.
    if (valor == valorEntrada_ && total->AsCurrency() == valorEntrada_) return true;
    TDespesaGerada d;
    d.QuantidadeParcelas = parcelas_.RecordCount();
    // The settlement count is read only when the dataset has that field; otherwise d keeps its
    // initial count.
    if (const TField* b = parcelas_.FindField(u"QTDEBAIXAS"_s)) d.QuantidadeBaixas = b->AsInteger();
    if (!ValorDespesaAlteravel(d)) {
        // The entry value goes back into the field before the message opens, and nothing else has
        // been touched at this point, so título, instalment and apportionments still agree.
        total->SetAsCurrency(valorEntrada_);
        Mensagem(u"O valor só pode ser alterado em título de uma parcela sem baixas."_s, 1);
        return false;
    }
    valorEntrada_ = valor;
    Edita(titulos_);
    titulos_.FieldByName(u"VALORORIGINAL")->SetAsCurrency(valor);
    total->SetAsCurrency(valor);
    Edita(parcelas_);
    for (const char16_t* c : {u"VALORPARCELA", u"VALORTOTAL", u"VALOREMABERTOPARCELA"})
        parcelas_.FieldByName(QString::fromUtf16(c))->SetAsCurrency(valor);
    // Inactive or empty lists are skipped. For the others the rows are read, rescaled to the new
    // amount in memory and written back.
    for (int i = 0; i < 3; ++i) {
        TClientDataSet& l = *aprop_[i];
        if (!l.Active() || l.IsEmpty()) continue;
        TApropriacoes linhas = TPainelApropriacoes::LeLista(l, QString::fromUtf16(kItens[i]), u"FK_TITULOPAGARRECEBER"_s);
        ReescalonaApropriacoes(linhas, valor);
        size_t k = 0;
        // Rows are matched by position, so linhas[k] must be the row that LeLista read at place k.
        // Each row is posted before the move to the next one.
        for (l.First(); !l.Eof() && k < linhas.size(); l.Next(), ++k) {
            l.Edit();
            l.FieldByName(u"VALOR")->SetAsCurrency(linhas[k].Valor);
            l.Post();
        }
    }
    return true;
}

// Looks at all three keys on each call, so the event filter need not tell the combos apart. A key
// of 0 is written as null, not as the number 0.
void TAlteraDadosDespesaFixaGerada::SaiContaBancoTipo() {
    const char16_t* campos[3] = {u"FK_CONTACORRENTE", u"FK_BANCOS", u"FK_TIPOPAGAMENTORECEBIMENTO"};
    for (int i = 0; i < 3; ++i) {
        const int chave = Chave(titulos_, campos[i]);
        if (chave == chavesEntrada_[i]) continue;
        chavesEntrada_[i] = chave;
        Edita(parcelas_);
        TField* f = parcelas_.FieldByName(QString::fromUtf16(campos[i]));
        if (chave == 0)
            f->Clear();
        else
            f->SetAsInteger(chave);
    }
}

// SaiVencimento must run before SaiPrevisao: it rewrites the forecast and its entry value, so a
// changed due date does not also raise the business day question. The first refusal returns false
// with the dialog open and the rows still in edit state.
bool TAlteraDadosDespesaFixaGerada::Confirma() {
    // What is still typed in the edit that has the focus (confirmed by its accelerator, the focus
    // never leaving it) reaches the fields first; then the exits not yet run.
    titulos_.UpdateRecord();
    parcelas_.UpdateRecord();
    SaiDocumento();
    if (!SaiVencimento() || !SaiPrevisao() || !SaiValor()) return false;
    SaiContaBancoTipo();
    if (!ValidaControles(this)) return false;
    if (parcelas_.State() == dsEdit || parcelas_.State() == dsInsert) parcelas_.Post();
    if (titulos_.State() == dsEdit || titulos_.State() == dsInsert) titulos_.Post();
    accept();
    return true;
}

// The pending edits are dropped first; the save point then takes the título list back behind rows
// that were already posted, which Cancel alone cannot undo.
void TAlteraDadosDespesaFixaGerada::Cancela() {
    if (parcelas_.State() == dsEdit || parcelas_.State() == dsInsert) parcelas_.Cancel();
    if (titulos_.State() == dsEdit || titulos_.State() == dsInsert) titulos_.Cancel();
    titulos_.RestoreSavePoint(ponto_);
    reject();
}

// The queued call runs once control is back in the event loop, when the control has finished its
// own FocusOut. The visibility test keeps the focus loss of a closing dialog from starting an
// exit. The results of the exits are ignored here; Confirma is where a refusal counts.
bool TAlteraDadosDespesaFixaGerada::eventFilter(QObject* o, QEvent* e) {
    // after the control wrote its value into the field
    if (e->type() == QEvent::FocusOut && isVisible())
        QMetaObject::invokeMethod(
            this,
            [this, o] {
                if (o == DbEDDataVencimento)
                    SaiVencimento();
                else if (o == DbEDDataPrevisao)
                    SaiPrevisao();
                else if (o == DBDocumento)
                    SaiDocumento();
                else if (o == DBENValorParcela)
                    SaiValor();
                else
                    SaiContaBancoTipo();
            },
            Qt::QueuedConnection);
    return QDialog::eventFilter(o, e);
}

// Left to QDialog, Escape would call reject directly and leave the datasets in edit state with the
// changes in them.
void TAlteraDadosDespesaFixaGerada::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Cancela();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool AbreAlteraDadosDespesaFixaGerada(QWidget* Owner, TClientDataSet& Titulos, TClientDataSet& Parcelas,
                                      TClientDataSet& ApropClassFinanceira, TClientDataSet& ApropCentroCusto,
                                      TClientDataSet& ApropAreas) {
    // The constructor reads and edits the current row, so a closed or empty list is turned away
    // before the dialog is built.
    if (!Titulos.Active() || Titulos.IsEmpty()) return false;
    TAlteraDadosDespesaFixaGerada form(Owner, Titulos, Parcelas, ApropClassFinanceira, ApropCentroCusto, ApropAreas);
    ShowFormModal(&form);
    return form.result() == QDialog::Accepted;
}
