/*
 * Runs the receivables side of the settlement form, adding cheque and card details that hang from
 * the settlement header. The constructor builds the controls and hands all data sets to one
 * payment-means object, meio_, which does the filling in; AposAbrir then links the details to
 * their masters. After that the payment type drives everything: it decides which panel shows,
 * which títulos may be picked and whether the account is required. PodeAlterar notes the type and
 * account found before editing, and the type change and the save compare against them.
 */
#include "payables/FCadBaixaTitulosReceber.h"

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
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "payables/FeriadosServidor.h"
#include "payables/FuncoesBaixa.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace {
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
} // namespace

// Reads an administrator's credit days and fee for a card type and a number of instalments. Only
// the credit fee depends on the instalments, through the stored procedure; the debit fee is a
// plain column. Any Tipo other than 'C' is read as debit.
TTermosAdministradora LeTermosAdministradora(int Administradora, QChar Tipo, int Parcelas) {
    TTermosAdministradora t;
    auto q = CriaConsultaGenerica(
        u"Select A.QTDEDIASCREDITO, A.QTDEDIASDEBITO, A.PERCTAXADEBITO, (select R.NPERCTAXACREDITO from "
        "P_TAXAADMCARTAOCREDITO(A.PK, :NPARCELAS) R) as PERCTAXACREDITO From ADMCARTAOCREDITO A Where A.PK = :PK"_s,
        {{u"NPARCELAS"_s, Parcelas}, {u"PK"_s, Administradora}});
    // A failed query and an unknown administrator give the same answer, the default terms, so the
    // caller gets no sign of which one happened.
    if (!q->Abre() || q->IsEmpty()) return t;
    const bool credito = Tipo == u'C';
    t.Dias = q->FieldByName(credito ? u"QTDEDIASCREDITO" : u"QTDEDIASDEBITO")->AsInteger();
    const TField* taxa = q->FieldByName(credito ? u"PERCTAXACREDITO" : u"PERCTAXADEBITO");
    // A null fee counts as zero. The fee is rounded to two places first, so the integer division
    // by 100 works on an already rounded amount.
    t.Taxa = taxa->IsNull() ? 0 : Arredonda2(taxa->AsCurrency()).Raw() / 100;
    return t;
}

// Supplies what the payment-means object needs from outside: key generation, administrator terms,
// the calendar and the company. It sets no data sets, so the caller must assign those itself.
void PreparaMeioPagamento(TMeioPagamentoBaixa& Meio) {
    Meio.LeGenerator = [](const QString& g) { return LeGenerator(g); };
    Meio.TermosAdministradora = &LeTermosAdministradora;
    Meio.Calendario = &CalendarioEmpresa();
    Meio.Empresa = EmpresaAtual();
    if (Meio.Calendario) Meio.Calendario->DefineEmpresa(Meio.Empresa);
}

TCadBaixaTitulosReceber::TCadBaixaTitulosReceber(QWidget* owner)
    : TCadBaixaTitulosBase(owner, u'R', u"CadBaixaTitulosReceber"_s, u"Baixa de Titulos a Receber"_s,
                           u"DMCadBaixaTitulosReceber"_s, u"dspCadBaixaTitulosReceber"_s) {
    // The unique_ptr members own these four data sets, while the data sources below are children
    // of the form and are deleted later, after the members are gone. The destructor relies on
    // knowing this order.
    cdsCheque_ = std::make_unique<TCvClientDataSet>(u"cdsControleCheque"_s, this);
    cdsHistCheque_ = std::make_unique<TCvClientDataSet>(u"cdsHistoricoCheque"_s, this);
    cdsCartao_ = std::make_unique<TCvClientDataSet>(u"cdsControleCartao"_s, this);
    cdsParcCartao_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasControleCartao"_s, this);
    auto* fCheque = new TDataSource(this);
    fCheque->SetDataSet(cdsCheque_.get());
    auto* fHist = new TDataSource(this);
    fHist->SetDataSet(cdsHistCheque_.get());
    auto* fCartao = new TDataSource(this);
    fCartao->SetDataSet(cdsCartao_.get());
    auto* fParc = new TDataSource(this);
    fParc->SetDataSet(cdsParcCartao_.get());

    GBComplemento = new QGroupBox(u"Complemento:"_s, PanelDados);
    GBComplemento->setObjectName(u"GBComplemento"_s);
    auto* h = new QHBoxLayout(GBComplemento);

    GBCheque = new QGroupBox(u"Cheque"_s, GBComplemento);
    GBCheque->setObjectName(u"GBCheque"_s);
    auto* fc = new QFormLayout(GBCheque);
    // The lookup takes entities of the current company or of its group. With no Ambiente both
    // numbers become 0 in the SQL text.
    DBLCBEmitenteCheque = CriaLookupBancario(
        GBCheque,
        {u"DBLCBEmitenteCheque"_s,
         u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = %1 or E.FK_GRUPOEMPRESAS = %2) "
         "and ClausulaLookup"_s.arg(EmpresaAtual()).arg(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
         u"E"_s, u"PK"_s, u"CODIGO"_s, u"NOME"_s, u"E.CODIGO;E.NOME"_s, u"Código;Nome"_s},
        fCheque, u"FK_ENTIDADES"_s);
    fc->addRow(u"Emitente"_s, DBLCBEmitenteCheque);
    TCamposCadastro ch(GBCheque, fc, fCheque);
    DBLCBBancoCheque = CriaLookupBancario(
        GBCheque,
        {u"DBLCBBancoCheque"_s, u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s,
         u"B"_s, u"PK"_s, u"CODIGOBANCO"_s, u"DESCRICAO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s, u"Código;Banco"_s},
        fCheque, u"FK_BANCOS"_s);
    DBLCBBancoCheque->Corvane()->Obrigatorio = true;
    DBLCBBancoCheque->SetBotaoAdicional(true);
    // The extra button opens the bank register on the cheque's current bank and hands back the key
    // chosen there; an invalid result becomes 0.
    DBLCBBancoCheque->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadBancos"_s, this, {cdsCheque_->FieldByName(u"FK_BANCOS")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    fc->addRow(u"Banco"_s, DBLCBBancoCheque);
    // clang-format off
    DBECEmitenteCheque = ch.Campo<TCvDbEditChar>( u"DBECEmitenteCheque"_s, {}, u"EMITENTE"_s,         u"Nome Emitente"_s);
    DBECAgenciaCheque  = ch.Campo<TCvDbEditChar>( u"DBECAgenciaCheque"_s,  {}, u"AGENCIA"_s,          u"Agência"_s);
    DBECContaCheque    = ch.Campo<TCvDbEditChar>( u"DBECContaCheque"_s,    {}, u"CONTA"_s,            u"Conta"_s);
    DBECNumeroCheque   = ch.Campo<TCvDbEditChar>( u"DBECNumeroCheque"_s,   {}, u"CHEQUE"_s,           u"Nº Cheque"_s, Obrigatorio);
    DBEDEmissaoCheque  = ch.Campo<TCvDbEditDate>( u"DBEDEmissaoCheque"_s,  {}, u"DATAEMISSAO"_s,      u"Emissão"_s,   Obrigatorio);
    DBEDBomPara        = ch.Campo<TCvDbEditDate>( u"DBEDBomPara"_s,        {}, u"DATAPARADEPOSITO"_s, u"Bom Para"_s,  Obrigatorio);
    // clang-format on
    DBECEmitenteCheque->SetMaxLength(40);
    TCamposCadastro hc(GBCheque, fc, fHist);
    DBMObservacaoCheque = hc.Campo<TCvDbMemo>(u"DBMObservacaoCheque"_s, {}, u"OBSERVACAO"_s, u"Observação"_s);
    // the note is one line: the line breaks typed go when it is written (on leaving the memo)
    connect(fHist, &TDataSource::DataChange, this, [this](TField* f) {
        // A null field means the change is not about one column, and outside edit state the note
        // must not be written, so both cases leave here.
        if (!f || f->FieldName().toUpper() != u"OBSERVACAO"_s || !cdsHistCheque_->EmEdicao()) return;
        const QString texto = f->AsString();
        if (!texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r'))) return;
        QString linha = texto;
        // The pair is removed before the single characters, and no space is put in its place:
        // "a\r\nb" becomes "ab". If the write below raises DataChange again, the second pass finds
        // no line break and stops.
        linha.remove(u"\r\n"_s).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        f->SetAsString(linha);
        if (auto* m = qobject_cast<QPlainTextEdit*>(DBMObservacaoCheque)) m->moveCursor(QTextCursor::Start);
    });
    h->addWidget(GBCheque);

    GBCartao = new QGroupBox(u"Cartão"_s, GBComplemento);
    GBCartao->setObjectName(u"GBCartao"_s);
    auto* fk = new QFormLayout(GBCartao);
    DBLCBAdmCartao = CriaLookupBancario(
        GBCartao,
        {u"DBLCBAdmCartao"_s,
         u"Select A.PK, A.CODADMCARTAO, A.APELIDO From ADMCARTAOCREDITO A Where (A.FK_EMPRESAS = %1 or "
         "A.FK_GRUPOEMPRESAS = %2) and ClausulaLookup"_s.arg(EmpresaAtual()).arg(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
         u"A"_s, u"PK"_s, u"CODADMCARTAO"_s, u"APELIDO"_s, u"A.CODADMCARTAO;A.APELIDO"_s, u"Código;Nome;"_s},
        fCartao, u"FK_ADMCARTAOCREDITO"_s);
    DBLCBAdmCartao->Corvane()->Obrigatorio = true;
    DBLCBAdmCartao->SetBotaoAdicional(true);
    DBLCBAdmCartao->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadAdmCartaoCredito"_s, this,
                                           {cdsCartao_->FieldByName(u"FK_ADMCARTAOCREDITO")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    DBLCBAdmCartao->OnBeforeAtivaSelect = [this](QObject*) {
        // administrators that take the card type of the kind
        const bool credito = meio_.Tipo() == 3;
        // The SQL is rebuilt each time because the payment type can change while the form is open.
        // Type 3 filters on CARTAOCREDITO and any other type on CARTAODEBITO, so a debit card
        // payment, type 4, does not offer credit-only administrators.
        DBLCBAdmCartao->SetSQL(
            u"Select A.PK, A.CODADMCARTAO, A.APELIDO From ADMCARTAOCREDITO A Where (A.FK_EMPRESAS = %1 or "
            "A.FK_GRUPOEMPRESAS = %2) and %3 = 'S' and ClausulaLookup"_s.arg(EmpresaAtual())
                .arg(Ambiente ? Ambiente->PkGrupoEmpresas : 0)
                .arg(credito ? u"A.CARTAOCREDITO"_s : u"A.CARTAODEBITO"_s));
    };
    fk->addRow(u"Administradora"_s, DBLCBAdmCartao);
    TCamposCadastro k(GBCartao, fk, fCartao);
    // clang-format off
    DBENQtdParcCartao          = k.Campo<TCvDbEditNum>(  u"DBENQtdParcCartao"_s,          u"99"_s,    u"NUMEROPARCELAS"_s,         u"Parc."_s, Obrigatorio);
    DBCBParcPelaAdministradora = k.Campo<TCvDbCheckBox>( u"DBCBParcPelaAdministradora"_s, {},         u"PARCPELAADMINISTRADORA"_s, u"Parcelado Pela Administradora"_s);
    DBECAprovacao              = k.Campo<TCvDbEditChar>( u"DBECAprovacao"_s,              {},         u"APROVACAO"_s,              u"Aprovação"_s);
    DBENTaxaAdministrativa     = k.Campo<TCvDbEditNum>(  u"DBENTaxaAdministrativa"_s,     u"999,99"_s, u"TAXAADMINISTRATIVA"_s,    u"% Taxa"_s);
    // clang-format on
    DBECAprovacao->SetMaxLength(15);
    DBGParcelasCartao = new TCvDbGrid(GBCartao);
    DBGParcelasCartao->setObjectName(u"DBGParcelasCartao"_s);
    DBGParcelasCartao->SetDataSource(fParc);
    DBGParcelasCartao->SetColunas(std::vector<TColunaDbGrid>{{u"NUMEROPARCELA"_s, u"Parcela"_s},
                                                             {u"DATAREPASSE"_s, u"Repasse"_s},
                                                             {u"VALORPARCELA"_s, u"Valor"_s},
                                                             {u"VALORRECEBER"_s, u"A Receber"_s}});
    DBGParcelasCartao->setMinimumHeight(80);
    fk->addRow(DBGParcelasCartao);
    h->addWidget(GBCartao);
    // The complement goes in just before the last row of the form the base has already laid out,
    // which therefore stays at the bottom.
    campos_->insertRow(campos_->rowCount() - 1, GBComplemento);

    // meio_ receives plain pointers to the header and to the four data sets owned by this form, so
    // it must not be used once they are destroyed. They are set before PreparaMeioPagamento
    // completes the object.
    meio_.Baixa = cds();
    meio_.Cheque = cdsCheque_.get();
    meio_.HistoricoCheque = cdsHistCheque_.get();
    meio_.Cartao = cdsCartao_.get();
    meio_.ParcelasCartao = cdsParcCartao_.get();
    PreparaMeioPagamento(meio_);

    // the card follows its administrator, its count and the split flag
    connect(fCartao, &TDataSource::DataChange, this, [this](TField* f) {
        if (!f || !cdsCartao_->EmEdicao()) return;
        const QString n = f->FieldName().toUpper();
        if (n == u"NUMEROPARCELAS"_s) {
            // A single instalment has nothing to split, so the flag is locked only when the count
            // is exactly 1.
            const bool varias = f->AsInteger() != 1;
            DBCBParcPelaAdministradora->setEnabled(varias);
        }
        // Only these three fields refill the card. A fee typed by hand in TAXAADMINISTRATIVA does
        // not pass this test, so typing it does not trigger a refill.
        if (n == u"FK_ADMCARTAOCREDITO"_s || n == u"NUMEROPARCELAS"_s || n == u"PARCPELAADMINISTRADORA"_s)
            meio_.PreencheCartao();
    });
    // the emitter's name follows the emitter chosen, unless the user typed one and left it so
    connect(DBECEmitenteCheque, &QLineEdit::editingFinished, this,
            [this] { emitenteDeixado_ = DBECEmitenteCheque->text(); });
    connect(fCheque, &TDataSource::DataChange, this, [this](TField* f) {
        if (!f || !cdsCheque_->EmEdicao() || f->FieldName().toUpper() != u"FK_ENTIDADES"_s) return;
        if (f->AsInteger() == 0) return;
        // The name last left in the edit is compared with the field. If both are "JOAO", choosing
        // another emitter keeps "JOAO"; if the field has since received a different name, the
        // chosen entity's name replaces it, cut to the 40 characters the edit allows.
        if (emitenteDeixado_ && *emitenteDeixado_ == cdsCheque_->FieldByName(u"EMITENTE")->AsString()) return;
        auto q = CriaConsultaGenerica(u"Select NOME From ENTIDADES Where PK = :PK"_s, {{u"PK"_s, f->AsInteger()}});
        if (q->Abre() && !q->IsEmpty())
            cdsCheque_->FieldByName(u"EMITENTE")->SetAsString(q->FieldByName(u"NOME")->AsString().left(40));
    });

    auto* grava = dynamic_cast<TBtnGrava*>(ToolBar->BotaoGrava);
    // The handler already on the button is kept and called first, because it may interrupt the
    // save. The cheque is touched only when it did not, and only for payment type 2 with a cheque
    // row present.
    auto anterior = ToolBar->BotaoGrava->OnClick;
    ToolBar->BotaoGrava->OnClick = [this, anterior](TCustomButton* b) {
        if (anterior) anterior(b);
        if (b->ProcessoInterrompido()) return;
        if (meio_.Tipo() != 2 || !cdsCheque_->Active() || cdsCheque_->IsEmpty()) return;
        // The lines below write to the cheque, which needs edit state; a row already being edited
        // or inserted is left in its state.
        if (cdsCheque_->State() == dsBrowse) cdsCheque_->Edit();
        cdsCheque_->FieldByName(u"DESCRICAOHISTORICO")
            ->SetAsString(cds()->FieldByName(u"DESCRICAOHISTORICO")->AsString().left(40));
        // The cheque is completed from the customer of the current line and posted before its
        // deposit is recorded or withdrawn.
        meio_.PreencheCheque(NomeClienteLinha());
        if (cdsCheque_->EmEdicao()) cdsCheque_->Post();
        // a cheque deposited into the account the settlement had, now taken from it, is not
        // deposited any more
        if (cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger() == 0)
            meio_.RetiraDepositoCheque(ToolBar->Estado == 2 ? contaGravada_ : 0);
        else
            meio_.RegistraDepositoCheque();
    };
    // The deposit is recorded or withdrawn during the save click, so a rolled back save has to
    // undo that step for a cheque payment. The hook exists only on a TBtnGrava, hence the cast
    // above.
    if (grava)
        grava->AfterRollBack = [this](TCustomButton*) {
            if (meio_.Tipo() == 2) meio_.DesfazDepositoCheque();
        };
    resize(1000, 900);
}

TCadBaixaTitulosReceber::~TCadBaixaTitulosReceber() {
    // The handlers connected in the constructor use members of this form. They are cut off first,
    // so that unlinking the data sets below cannot call them while the form is being torn down.
    for (QObject* o : children())
        if (auto* f = qobject_cast<TDataSource*>(o)) disconnect(f, nullptr, this, nullptr);
    // Details are released before their masters, the reverse of the order in AposAbrir: card
    // instalments before the card, cheque history before the cheque.
    cdsParcCartao_->SetDataSetField(nullptr);
    cdsCartao_->SetDataSetField(nullptr);
    cdsHistCheque_->SetDataSetField(nullptr);
    cdsCheque_->SetDataSetField(nullptr);
}

void TCadBaixaTitulosReceber::AposAbrir() {
    TCadBaixaTitulosBase::AposAbrir();
    // Each master is linked before its own detail, because the history is found through the cheque
    // and the instalments through the card. The base runs first, and the panels are shown last,
    // when the data they read is in place.
    LigaDetalhe(*cdsCheque_, *cds(), u"QControleCheques");
    LigaDetalhe(*cdsHistCheque_, *cdsCheque_, u"QHistoricoCheque");
    LigaDetalhe(*cdsCartao_, *cds(), u"QControleCartao");
    LigaDetalhe(*cdsParcCartao_, *cdsCartao_, u"QParcelasControleCartao");
    ExibeComplemento();
}

// The customer is the one on the current settled line, not a field of the header. With the lines
// closed or empty the answer is 0, and NomeClienteLinha likewise gives an empty name.
int TCadBaixaTitulosReceber::EntidadeLinha() const {
    TCvClientDataSet* l = cdsParcelasPagasBaixa();
    return l->Active() && !l->IsEmpty() ? l->FieldByName(u"FK_ENTIDADES")->AsInteger() : 0;
}

QString TCadBaixaTitulosReceber::NomeClienteLinha() const {
    TCvClientDataSet* l = cdsParcelasPagasBaixa();
    return l->Active() && !l->IsEmpty() ? l->FieldByName(u"NOMEENTIDADE")->AsString() : QString();
}

void TCadBaixaTitulosReceber::ExibeComplemento() {
    const int tipo = cds()->Active() ? meio_.Tipo() : 0;
    const bool cheque = tipo == 2;
    const bool cartao = tipo == 3 || tipo == 4;
    GBComplemento->setTitle(cheque ? u"Complemento: Dados do Cheque"_s
                                   : cartao ? u"Complemento: Dados do Cartão"_s : u"Complemento:"_s);
    // One panel is always visible. Cash or any type that is neither cheque nor card shows the
    // cheque panel disabled, while types 3 and 4 swap it for the card panel. Either is enabled
    // only while the header is being edited and the type matches.
    GBCheque->setVisible(cheque || !cartao);
    GBCartao->setVisible(cartao);
    const bool edita = HeaderEmEdicao();
    GBCheque->setEnabled(edita && cheque);
    GBCartao->setEnabled(edita && cartao);
    // DataChange sets this flag only when the count is edited, so a card already holding 1
    // instalment needs the same rule applied when the panel appears.
    if (cartao && edita && cdsCartao_->Active() && !cdsCartao_->IsEmpty())
        DBCBParcPelaAdministradora->setEnabled(cdsCartao_->FieldByName(u"NUMEROPARCELAS")->AsInteger() != 1);
}

void TCadBaixaTitulosReceber::AtualizaMeioPagamento() {
    if (!HeaderEmEdicao()) return;
    meio_.AtualizaMeioPagamento(NomeClienteLinha());
}

// Applies a payment type to the form: account rules first, then the check of the lines already
// chosen, then the panels and the payment details. While the header is only being viewed, no data
// is changed.
void TCadBaixaTitulosReceber::TipoPagamentoExibido() {
    if (!cds()->Active()) return;
    const int tipo = meio_.Tipo();
    // Types in neither list, such as cheque (2), leave the account open to the user but optional;
    // the save handler then treats a cheque without an account as not deposited.
    DbLCBContaDebitada->Corvane()->Obrigatorio = tipo == 1 || tipo == 5 || tipo == 6 || tipo == 15;
    if (HeaderEmEdicao()) {
        DbLCBContaDebitada->SetEnabled(!(tipo == 3 || tipo == 4 || tipo == 10 || tipo == 11));
        // switching to or from discounted trade bills: the rows of the other kind go, if the user agrees
        if (!trocandoTipo_ && tipoAnterior_ != 0 && tipo != tipoAnterior_ && (tipo == 10 || tipoAnterior_ == 10) &&
            cdsParcelasPagasBaixa()->Active() && !cdsParcelasPagasBaixa()->IsEmpty()) {
            // Putting the old type back writes the field this method reacts to. The flag keeps a
            // nested call from asking again or adjusting the payment details halfway through.
            trocandoTipo_ = true;
            const bool sim = Mensagem(u"Existem parcelas cadastradas que não atendem a este tipo de pagamento,\r"
                                      "Confirma a eliminação destas parcelas ?"_s,
                                      3) == 6;
            if (!sim) {
                cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(tipoAnterior_);
            } else {
                // Even with the user's consent, lines are not dropped if one of them has a later
                // settlement; the type goes back instead. Otherwise all lines are removed and the
                // totals recalculated, so the header does not keep the old sum.
                const QString doc = ParcelaComBaixaPosterior(*cdsParcelasPagasBaixa());
                if (!doc.isEmpty()) {
                    Mensagem(u"A parcela:"_s + doc + u" possue uma ou mais baixas posteriores."_s, 1);
                    cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(tipoAnterior_);
                } else {
                    cdsParcelasPagasBaixa()->ApagaTodos();
                    TotalizaBaixa();
                }
            }
            trocandoTipo_ = false;
        }
    }
    // The type is read again rather than taken from tipo, because the block above may have
    // restored the previous one.
    tipoAnterior_ = meio_.Tipo();
    ExibeComplemento();
    if (HeaderEmEdicao() && !trocandoTipo_) {
        // The details are first adjusted to the type and customer, then refreshed. This runs once
        // the flag is down, so the outer call does it with the final type.
        meio_.AjustaMeioPagamento(EntidadeLinha());
        meio_.AtualizaMeioPagamento(NomeClienteLinha());
    }
}

bool TCadBaixaTitulosReceber::PodeAlterar() {
    // A settlement that belongs to a batch of boletos is refused here and in PodeExcluir, so
    // neither changing nor deleting can separate it from its batch.
    if (cds()->FieldByName(u"FK_LOTEBOLETOS")->AsInteger() != 0) {
        Mensagem(u"Baixa não pode ser alterada pois refere-se a um Lote de Boletos."_s, 1);
        return false;
    }
    // These are the values before editing: the type lets TipoPagamentoExibido recognise a switch
    // and go back, and the account tells the save which deposit to withdraw. They must be taken
    // before the user can change either field.
    tipoAnterior_ = meio_.Tipo();
    contaGravada_ = cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    return true;
}

bool TCadBaixaTitulosReceber::PodeExcluir() {
    if (cds()->FieldByName(u"FK_LOTEBOLETOS")->AsInteger() != 0) {
        Mensagem(u"Baixa não pode ser eliminada pois refere-se a um Lote de Boletos."_s, 1);
        return false;
    }
    return true;
}

// The coalesce matters for títulos with no status: comparing null with 2 is not true in SQL, so
// without it they would vanish from every kind of settlement. With it null counts as 0 and they
// are offered for all types except 10.
QString TCadBaixaTitulosReceber::CondicaoTitulosLado() const {
    // settlement by discounted trade bills takes only them; any other kind never takes them
    return meio_.Tipo() == 10 ? u" and SA.FK_STATUS = 2"_s : u" and coalesce(SA.FK_STATUS, 0) <> 2"_s;
}

QString TCadBaixaTitulosReceber::HistoricoPadraoTexto() const {
    return u"RECEBIMENTO DE TITULO(S)"_s;
}
// This and the next two methods return key names distinct from those of the payables screen, so
// the two sides need not share a setting.
QString TCadBaixaTitulosReceber::ChaveHistTituloNaBaixa() const {
    return u"HistTituloNaBaixaReceber"_s;
}
QString TCadBaixaTitulosReceber::ChaveHistoricoBaixa() const {
    return u"FK_HistoricoBaixaReceber"_s;
}
QString TCadBaixaTitulosReceber::ChaveAprovacaoTitulos() const {
    return u"AprovacaoTitulosReceber"_s;
}
QString TCadBaixaTitulosReceber::MensagemBaixaPosteriorAltera() const {
    return u"Esta Parcela possui outras baixas posteriores a ela."_s;
}

int AbreCadBaixaTitulosReceber(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadBaixaTitulosReceber(Owner), Pk);
}
