/*
 * Extends the shared simplified settlement with what receiving money needs: a group of cheque and
 * card fields and the rules that tie them to the kind of payment. Four datasets for cheque, cheque
 * history, card and card instalments hang as nested data under the settlement, attached in
 * AposIniciar. TipoPagamentoExibido enables, requires and clears controls for the current kind,
 * while meio_ works on the rows of those same datasets. Data source signals keep dependent fields
 * up to date during editing, and AntesDeGravar completes and posts the cheque.
 */
#include "payables/FBaixaTitReceberSimpl.h"

#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastroBase.h"
#include "components/LibCadastrosBancarios.h"
#include "payables/FCadBaixaTitulosReceber.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TBaixaTitulosReceberSimpl::TBaixaTitulosReceberSimpl(QWidget* owner, int PkBaixa, int PkParcela)
    : TBaixaTitulosSimplBase(owner, u'R', u"DMCadBaixaTitulosReceber"_s, u"dspCadBaixaTitulosReceber"_s, PkBaixa,
                             PkParcela) {
    // None of these datasets gets a provider; they stay without data until AposIniciar attaches
    // them to nested fields.
    cdsCheque_ = std::make_unique<TCvClientDataSet>(u"cdsControleCheque"_s, this);
    cdsHistCheque_ = std::make_unique<TCvClientDataSet>(u"cdsHistoricoCheque"_s, this);
    cdsCartao_ = std::make_unique<TCvClientDataSet>(u"cdsControleCartao"_s, this);
    cdsParcCartao_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasControleCartao"_s, this);
    auto* fCheque = new TDataSource(this);
    fCheque->SetDataSet(cdsCheque_.get());
    auto* fCartao = new TDataSource(this);
    fCartao->SetDataSet(cdsCartao_.get());

    GBComplemento = new QGroupBox(u"Complemento:"_s, this);
    GBComplemento->setObjectName(u"GBComplemento"_s);
    auto* f = new QFormLayout(GBComplemento);
    DBLCBBancoCheque = CriaLookupBancario(
        GBComplemento,
        {u"DBLCBBancoCheque"_s, u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s,
         u"B"_s, u"PK"_s, u"CODIGOBANCO"_s, u"DESCRICAO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s, u"Código;Banco"_s},
        fCheque, u"FK_BANCOS"_s);
    f->addRow(u"Banco"_s, DBLCBBancoCheque);
    // the entity that issued the cheque: the client unless a third party's cheque is received
    DBLCBEmitenteCheque = CriaLookupBancario(
        GBComplemento,
        {u"DBLCBEmitenteCheque"_s,
         u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = %1 or E.FK_GRUPOEMPRESAS = %2) "
         "and ClausulaLookup"_s.arg(Ambiente ? Ambiente->PkEmpresa : 0).arg(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
         u"E"_s, u"PK"_s, u"CODIGO"_s, u"NOME"_s, u"E.CODIGO;E.NOME"_s, u"Código;Nome"_s},
        fCheque, u"FK_ENTIDADES"_s);
    f->addRow(u"Emitente"_s, DBLCBEmitenteCheque);
    TCamposCadastro ch(GBComplemento, f, fCheque);
    // clang-format off
    DBECNumeroCheque   = ch.Campo<TCvDbEditChar>( u"DBECNumeroCheque"_s,   {}, u"CHEQUE"_s,           u"Nº Cheque"_s);
    DBEDEmissaoCheque  = ch.Campo<TCvDbEditDate>( u"DBEDEmissaoCheque"_s,  {}, u"DATAEMISSAO"_s,      u"Emissão"_s);
    DBEDBomPara        = ch.Campo<TCvDbEditDate>( u"DBEDBomPara"_s,        {}, u"DATAPARADEPOSITO"_s, u"Bom Para"_s);
    DBECEmitenteCheque = ch.Campo<TCvDbEditChar>( u"DBECEmitenteCheque"_s, {}, u"EMITENTE"_s,         u"Nome Emitente"_s);
    // clang-format on
    DBLCBAdmCartao = CriaLookupBancario(
        GBComplemento,
        {u"DBLCBAdmCartao"_s,
         u"Select A.PK, A.CODADMCARTAO, A.APELIDO From ADMCARTAOCREDITO A Where (A.FK_EMPRESAS = %1 or "
         "A.FK_GRUPOEMPRESAS = %2) and ClausulaLookup"_s.arg(Ambiente ? Ambiente->PkEmpresa : 0)
             .arg(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
         u"A"_s, u"PK"_s, u"CODADMCARTAO"_s, u"APELIDO"_s, u"A.CODADMCARTAO;A.APELIDO"_s, u"Código;Nome;"_s},
        fCartao, u"FK_ADMCARTAOCREDITO"_s);
    f->addRow(u"Administradora"_s, DBLCBAdmCartao);
    TCamposCadastro k(GBComplemento, f, fCartao);
    DBENQtdParcCartao = k.Campo<TCvDbEditNum>(u"DBENQtdParcCartao"_s, u"99"_s, u"NUMEROPARCELAS"_s, u"Parc."_s);
    DBCBParcPelaAdministradora = k.Campo<TCvDbCheckBox>(u"DBCBParcPelaAdministradora"_s, {},
                                                        u"PARCPELAADMINISTRADORA"_s, u"Parc.Pela Administ."_s);
    Layout()->addRow(GBComplemento);

    // meio_ is handed plain pointers to datasets that this form and its base own, so it must not
    // be used after they are gone. They are filled in before PreparaMeioPagamento, which receives
    // the whole set.
    meio_.Cheque = cdsCheque_.get();
    meio_.HistoricoCheque = cdsHistCheque_.get();
    meio_.Cartao = cdsCartao_.get();
    meio_.ParcelasCartao = cdsParcCartao_.get();
    meio_.Baixa = cdsBaixa();
    PreparaMeioPagamento(meio_);
    // A notification without a field concerns no single value and is skipped, as is one that
    // arrives while the card row is not being edited. With one instalment there is nothing to
    // split, so the administrator box is disabled. The card data is refilled when administrator,
    // number of instalments or that box changes.
    connect(fCartao, &TDataSource::DataChange, this, [this](TField* c) {
        if (!c || !cdsCartao_->EmEdicao()) return;
        const QString n = c->FieldName().toUpper();
        if (n == u"NUMEROPARCELAS"_s) DBCBParcPelaAdministradora->setEnabled(c->AsInteger() != 1);
        if (n == u"FK_ADMCARTAOCREDITO"_s || n == u"NUMEROPARCELAS"_s || n == u"PARCPELAADMINISTRADORA"_s)
            meio_.PreencheCartao();
    });
    // the emitter's name follows the emitter chosen, unless the user typed one and left it so
    connect(DBECEmitenteCheque, &QLineEdit::editingFinished, this,
            [this] { emitenteDeixado_ = DBECEmitenteCheque->text(); });
    // Reacts to a newly chosen emitter, not to a cleared one (key 0). If EMITENTE still equals the
    // text the user left in the name field, it is kept; otherwise the entity's name is looked up
    // and cut to 40 characters. A failed or empty lookup leaves the name as it was.
    connect(fCheque, &TDataSource::DataChange, this, [this](TField* c) {
        if (!c || !cdsCheque_->EmEdicao() || c->FieldName().toUpper() != u"FK_ENTIDADES"_s || c->AsInteger() == 0)
            return;
        if (emitenteDeixado_ && *emitenteDeixado_ == cdsCheque_->FieldByName(u"EMITENTE")->AsString()) return;
        auto q = CriaConsultaGenerica(u"Select NOME From ENTIDADES Where PK = :PK"_s, {{u"PK"_s, c->AsInteger()}});
        if (q->Abre() && !q->IsEmpty())
            cdsCheque_->FieldByName(u"EMITENTE")->SetAsString(q->FieldByName(u"NOME")->AsString().left(40));
    });
    // the cheque's "Entrada" row follows the emission date
    connect(fCheque, &TDataSource::DataChange, this, [this](TField* c) {
        if (!c || c->FieldName().toUpper() != u"DATAEMISSAO"_s || !cdsHistCheque_->Active() ||
            !cdsHistCheque_->EmEdicao() || c->IsNull())
            return;
        cdsHistCheque_->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(c->AsDateTime());
    });
}

// The data sources are children and outlive this body, so their signals to the form are cut first;
// detaching the datasets could otherwise run the handlers above. Nested datasets are then released
// from the inside out: card instalments before card, history before cheque.
TBaixaTitulosReceberSimpl::~TBaixaTitulosReceberSimpl() {
    for (QObject* o : children())
        if (auto* f = qobject_cast<TDataSource*>(o)) disconnect(f, nullptr, this, nullptr);
    cdsParcCartao_->SetDataSetField(nullptr);
    cdsCartao_->SetDataSetField(nullptr);
    cdsHistCheque_->SetDataSetField(nullptr);
    cdsCheque_->SetDataSetField(nullptr);
}

QString TBaixaTitulosReceberSimpl::FiltroTipos() const {
    // a bill discounted at a bank is settled by the discount itself (kind 10), and only it is
    return descontada_ ? u"UsaNaBaixaReceber = 'S'"_s : u"UsaNaBaixaReceber = 'S' and PK <> 10"_s;
}

// Currency 2 adds " and C.FK_MOEDAS = 2" to the condition, while 0 adds nothing. The inner text
// has its own number filled in before it replaces %2, so no marker is left over.
QString TBaixaTitulosReceberSimpl::SqlContas(int Moeda) const {
    // receivables of a currency go to accounts of it; without currency, to any account
    return u"Select C.PK, C.CONTACORRENTE, A.NOMEAGENCIA, B.DESCRICAO as BANCO From CONTACORRENTE C "
           "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
           "Where C.ATIVO = 'S' and C.FK_EMPRESAS = %1%2 and ClausulaLookup"_s
        .arg(Ambiente ? Ambiente->PkEmpresa : 0)
        .arg(Moeda != 0 ? u" and C.FK_MOEDAS = %1"_s.arg(Moeda) : QString());
}

// Needs the título data and the settlement to be open already. The discounted flag is read first
// because FiltroTipos depends on it.
void TBaixaTitulosReceberSimpl::AposIniciar() {
    descontada_ = cdsDadosTitulo()->FieldByName(u"DUPLICATADESCONTADA")->AsString() == u"S"_s;
    DbLCBTipoPagamento->Filtro = FiltroTipos();
    // Parents are attached before their children, since the history field is looked up in the
    // cheque dataset and the instalments field in the card dataset. A field that is not found
    // leaves its dataset unattached, which later code checks with Active.
    if (TField* f = cdsBaixa()->FindField(u"QControleCheques")) cdsCheque_->SetDataSetField(f);
    if (TField* f = cdsCheque_->FindField(u"QHistoricoCheque")) cdsHistCheque_->SetDataSetField(f);
    if (TField* f = cdsBaixa()->FindField(u"QControleCartao")) cdsCartao_->SetDataSetField(f);
    if (TField* f = cdsCartao_->FindField(u"QParcelasControleCartao")) cdsParcCartao_->SetDataSetField(f);
}

// Applies the rules of the current payment kind to the controls and to the settlement row. It acts
// only while the settlement is being edited, because it may write to it.
void TBaixaTitulosReceberSimpl::TipoPagamentoExibido() {
    if (!cdsBaixa()->EmEdicao()) return;
    if (descontada_) {
        // fixed: kind 10, total settlement, no account
        if (cdsBaixa()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger() != 10)
            cdsBaixa()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(10);
        DBCBBaixaTotal->setEnabled(false);
        DbLCBTipoPagamento->SetEnabled(false);
    }
    const int tipo = cdsBaixa()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger();
    // The account is required for kinds 1, 5 and 6, and closed and emptied for 3, 4, 10 and 11.
    // Kind 2 falls in neither group: the account may be filled in or left blank.
    DbLCBContaCorrente->Corvane()->Obrigatorio = tipo == 1 || tipo == 5 || tipo == 6;
    const bool semConta = tipo == 3 || tipo == 4 || tipo == 10 || tipo == 11;
    DbLCBContaCorrente->SetEnabled(!semConta);
    // An account chosen under an earlier kind would otherwise be saved with one that takes none.
    // The null test avoids writing when there is nothing to clear.
    if (semConta && !cdsBaixa()->FieldByName(u"FK_CONTACORRENTE")->IsNull())
        cdsBaixa()->FieldByName(u"FK_CONTACORRENTE")->Clear();
    GBComplemento->setTitle(tipo == 2 ? u"Complemento: Dados do Cheque"_s
                            : tipo == 3 || tipo == 4 ? u"Complemento: Dados do Cartão"_s
                                                     : u"Complemento:"_s);
    // The cheque fields open for kind 2 alone, the card fields for kinds 3 and 4. For kind 1 both
    // groups are closed.
    for (QWidget* w : {static_cast<QWidget*>(DBLCBBancoCheque), static_cast<QWidget*>(DBLCBEmitenteCheque),
                       static_cast<QWidget*>(DBECNumeroCheque),
                       static_cast<QWidget*>(DBEDEmissaoCheque), static_cast<QWidget*>(DBEDBomPara),
                       static_cast<QWidget*>(DBECEmitenteCheque)})
        w->setEnabled(tipo == 2);
    for (QWidget* w : {static_cast<QWidget*>(DBLCBAdmCartao), static_cast<QWidget*>(DBENQtdParcCartao),
                       static_cast<QWidget*>(DBCBParcPelaAdministradora)})
        w->setEnabled(tipo == 3 || tipo == 4);
    // The required marks follow the kind as well, so a disabled field does not block validation.
    // The emitter and its name are missing from this list on purpose of the rule: they can be
    // edited for a cheque but are not demanded.
    for (auto* c : {static_cast<ICvControleCorvane*>(DBLCBBancoCheque), static_cast<ICvControleCorvane*>(DBECNumeroCheque),
                    static_cast<ICvControleCorvane*>(DBEDEmissaoCheque), static_cast<ICvControleCorvane*>(DBEDBomPara)})
        c->Corvane()->Obrigatorio = tipo == 2;
    DBLCBAdmCartao->Corvane()->Obrigatorio = tipo == 3 || tipo == 4;
    DBENQtdParcCartao->Corvane()->Obrigatorio = tipo == 3 || tipo == 4;
    // The entity comes from the current settled line; 0 is passed when there is no line yet.
    TCvClientDataSet* l = cdsParcelasPagas();
    meio_.AjustaMeioPagamento(l->Active() && !l->IsEmpty() ? l->FieldByName(u"FK_ENTIDADES")->AsInteger() : 0);
    AtualizaMeioPagamento();
    // Comes after the loop that enabled the box by kind alone, and narrows it: kind 3 with 3
    // instalments leaves it open, kind 3 with 1 closes it, and kind 1 closes it for any number.
    if (cdsCartao_->Active() && !cdsCartao_->IsEmpty())
        DBCBParcPelaAdministradora->setEnabled((tipo == 3 || tipo == 4) &&
                                               cdsCartao_->FieldByName(u"NUMEROPARCELAS")->AsInteger() != 1);
}

// Passes on the entity's name from the current settled line, or an empty text when there is none.
// Outside editing it does nothing, so it can be called without checking first.
void TBaixaTitulosReceberSimpl::AtualizaMeioPagamento() {
    if (!cdsBaixa()->EmEdicao()) return;
    TCvClientDataSet* l = cdsParcelasPagas();
    meio_.AtualizaMeioPagamento(l->Active() && !l->IsEmpty() ? l->FieldByName(u"NOMEENTIDADE")->AsString()
                                                             : QString());
}

// Acts on cheques alone (kind 2 with a cheque row present). It copies the settlement's history
// text, cut to 40 characters, refreshes the payment data and then posts.
void TBaixaTitulosReceberSimpl::AntesDeGravar() {
    // no deposit here: the cheque keeps only its "Entrada" row
    if (meio_.Tipo() != 2 || !cdsCheque_->Active() || cdsCheque_->IsEmpty()) return;
    // A row in browse state accepts no writes, so it is put into edit first; one already being
    // edited or inserted is used as it is.
    if (cdsCheque_->State() == dsBrowse) cdsCheque_->Edit();
    cdsCheque_->FieldByName(u"DESCRICAOHISTORICO")
        ->SetAsString(cdsBaixa()->FieldByName(u"DESCRICAOHISTORICO")->AsString().left(40));
    AtualizaMeioPagamento();
    // The nested history row is posted before the cheque that contains it, so the cheque is posted
    // with its detail complete. Each post is guarded by the edit state, since posting a row that
    // is not being edited is an error.
    if (cdsHistCheque_->Active() && cdsHistCheque_->EmEdicao()) cdsHistCheque_->Post();
    if (cdsCheque_->EmEdicao()) cdsCheque_->Post();
}

// Returns zero without showing the form when Inicia fails; otherwise the result is read after the
// modal call ends and before the form is destroyed.
Currency AbreBaixaTitReceberSimpl(QWidget* Owner, int PkBaixa, int PkParcela) {
    TBaixaTitulosReceberSimpl f(Owner, PkBaixa, PkParcela);
    if (!f.Inicia()) return Currency();
    ShowFormModal(&f);
    return f.Resultado();
}
