/*
 * Gives clearing dates to the linked movements of one bank account in a modal dialog that is in
 * one of two modes: choosing account and period, or working through the list found. Pesquisa fills
 * cds_ and changes to the list; Compensacao opens the date field for the current row, and leaving
 * that field runs SaiCompensacao, which posts the row locally. Nothing reaches the server until
 * Confirma, and Cancela drops it all. While a date is being typed, compensando_ is true and
 * pkCompensando_ names its row, so that a date cannot land on another movement.
 */
#include "banking/FCadConciliacaoBancaria.h"

#include "banking/LibChequesEmitidos.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// DataVazia stands for no concluded reconciliation, and ValidaCompensacao then sets no lower limit
// from it.
TDateTime ConclusaoConciliacao(int Conta) {
    if (Conta == 0 || !Ambiente || !Ambiente->RemoteServer) return DataVazia;
    auto q = CriaConsultaGenerica(u"select CONCILIACAOCONCLUIDA from CONTACORRENTE where PK = :PK"_s,
                                  {{u"PK"_s, Conta}});
    if (!q->Abre() || q->IsEmpty() || q->FieldByName(u"CONCILIACAOCONCLUIDA")->IsNull()) return DataVazia;
    return q->FieldByName(u"CONCILIACAOCONCLUIDA")->AsDateTime();
}

} // namespace

TCadConciliacaoBancaria::TCadConciliacaoBancaria(QWidget* owner) : QDialog(owner) {
    setObjectName(u"CadConciliacaoBancaria"_s);
    setWindowTitle(u"Conciliação de Lançamentos Vinculados"_s);
    // A one-row dataset in memory, there only to give the data-bound account combo a field to
    // write to. The row appended here is never posted; Pesquisa and the combo's extra button read
    // the account from it.
    painel_ = std::make_unique<TClientDataSet>(u"cdsPainel"_s);
    painel_->FieldDefs() = {DefCampo(u"FK_CONTACORRENTE", ftInteger)};
    painel_->CreateDataSet();
    painel_->Append();
    dsPainel_ = new TDataSource(this);
    dsPainel_->SetDataSet(painel_.get());
    conexao_ = ConexaoModulo(u"DmConciliacaoBancaria"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsConciliacaoBancaria"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspConciliacaoBancaria"_s);
    cds_->AfterScroll = [this](TClientDataSet&) {
        // another row reached before the date was left (a click on the grid): the clearing
        // begun is dropped, and the row it was begun on stays as it was
        if (compensando_ && cds_->FieldByName(u"PK")->AsInteger() != pkCompensando_) {
            // The flag goes down before the field is disabled: in Qt a focused widget loses the
            // focus when disabled, and the validation this may start does nothing once
            // compensando_ is false.
            compensando_ = false;
            EDCompensacao->setEnabled(false);
        }
        // Runs after the check above because it overwrites the date field with the date of the row
        // just reached.
        MostraLinha();
    };
    ds_ = new TDataSource(this);
    ds_->SetDataSet(cds_.get());

    auto* v = new QVBoxLayout(this);
    PSelecao = new QFrame(this);
    PSelecao->setObjectName(u"PSelecao"_s);
    auto* sel = new QFormLayout(PSelecao);
    DbLCBContaCorrente = CriaLookupBancario(
        PSelecao,
        {u"DbLCBContaCorrente"_s,
         u"Select CC.PK, CC.CONTACORRENTE, CC.CONCILIACAOCONCLUIDA, A.NOMEAGENCIA, B.DESCRICAO From CONTACORRENTE CC "
         "left join AGENCIAS A on A.PK = CC.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS Where "
         "CC.FK_EMPRESAS = :FK_EMPRESAS and CC.ATIVO = 'S' and ClausulaLookup"_s,
         u"CC;A;B"_s, u"PK"_s, u"CONTACORRENTE"_s, u"DESCRICAO"_s,
         u"CC.CONTACORRENTE;CC.CONCILIACAOCONCLUIDA;A.NOMEAGENCIA;B.DESCRICAO"_s,
         u"Conta;Conciliação Concluída;Agência;Banco"_s},
        dsPainel_, u"FK_CONTACORRENTE"_s);
    // The company is filled in just before each select, so the list follows the company selected
    // at that moment.
    DbLCBContaCorrente->OnBeforeAtivaSelect = [this](QObject*) {
        if (TParam* p = DbLCBContaCorrente->Params().FindParam(u"FK_EMPRESAS"))
            p->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    };
    DbLCBContaCorrente->SetBotaoAdicional(true);
    DbLCBContaCorrente->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadContaCorrente"_s, this,
                                           {painel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    sel->addRow(u"Conta Corrente"_s, DbLCBContaCorrente);
    auto* periodo = new QHBoxLayout;
    EDPeriodoInicial = new TCvEditDate(PSelecao);
    EDPeriodoInicial->setObjectName(u"EDPeriodoInicial"_s);
    EDPeriodoFinal = new TCvEditDate(PSelecao);
    EDPeriodoFinal->setObjectName(u"EDPeriodoFinal"_s);
    periodo->addWidget(EDPeriodoInicial);
    periodo->addWidget(new QLabel(u"Periodo Final"_s, PSelecao));
    periodo->addWidget(EDPeriodoFinal);
    BtnPesquisa = NovoBotao(PSelecao, u"BtnPesquisa"_s, u"&Pesquisa"_s);
    periodo->addWidget(BtnPesquisa);
    periodo->addStretch(1);
    sel->addRow(u"Periodo Inicial"_s, periodo);
    v->addWidget(PSelecao);

    PEdicao = new QFrame(this);
    PEdicao->setObjectName(u"PEdicao"_s);
    auto* ed = new QVBoxLayout(PEdicao);
    DBGLancamentos = new TCvDbGrid(PEdicao);
    DBGLancamentos->setObjectName(u"DBGLancamentos"_s);
    // The grid is read-only so that DATACOMPENSACAO and VINCULADO change only together, in
    // SaiCompensacao.
    DBGLancamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGLancamentos->SetDataSource(ds_);
    DBGLancamentos->SetColunas(std::vector<TColunaDbGrid>{{u"VINCULADO"_s, u"Vinc"_s},
                                                          {u"DOCUMENTO"_s, u"Documento"_s},
                                                          {u"DEBITOCREDITO"_s, u"D/C"_s},
                                                          {u"VALOR"_s, u"Valor"_s},
                                                          {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                          {u"DATACOMPENSACAO"_s, u"Compensado"_s},
                                                          {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    // still linked: waiting for its clearing
    DBGLancamentos->OnDestacaLinha = [this](TCvDbGrid*, int l, bool& d) {
        // Reads the line being painted by its position; FieldByName alone would give the current
        // row's value for every line.
        d = cds_->ValueAt(l, cds_->FieldByName(u"VINCULADO")->Index()).toString() == u"S"_s;
    };
    ed->addWidget(DBGLancamentos, 1);
    auto* campos = new QFormLayout;
    const auto mostrador = [this](const QString& nome) {
        QLineEdit* e = CriaMostrador(PEdicao, nome);
        return e;
    };
    EdLancamento = mostrador(u"EdLancamento"_s);
    EdDocumento = mostrador(u"EdDocumento"_s);
    EdEmissao = mostrador(u"EdEmissao"_s);
    EdValor = mostrador(u"EdValor"_s);
    EdDebitoCredito = mostrador(u"EdDebitoCredito"_s);
    EDCompensacao = new TCvEditDate(PEdicao);
    EDCompensacao->setObjectName(u"EDCompensacao"_s);
    // The field is also filled by MostraLinha while just browsing, so a validation outside a
    // clearing is let through untouched. During one, a refused date keeps valido false, and an
    // accepted date posts the row at once.
    EDCompensacao->SetOnValida([this](QObject*, bool& valido) {
        if (!compensando_) return;
        valido = ValidaCompensacao();
        if (valido) SaiCompensacao();
    });
    campos->addRow(u"Lançamento"_s, EdLancamento);
    campos->addRow(u"Documento"_s, EdDocumento);
    campos->addRow(u"Emissão"_s, EdEmissao);
    campos->addRow(u"Valor"_s, EdValor);
    campos->addRow(u"D/C"_s, EdDebitoCredito);
    campos->addRow(u"Compensado"_s, EDCompensacao);
    ed->addLayout(campos);
    auto* bs = new QHBoxLayout;
    BtnCompensacao = NovoBotao(PEdicao, u"BtnCompensacao"_s, u"[ENTER] Compensação"_s);
    BtnConfirma = NovoBotao(PEdicao, u"BtnConfirma"_s, u"&Confirma"_s);
    BtnCancela = NovoBotao(PEdicao, u"BtnCancela"_s, u"C&ancela"_s);
    bs->addWidget(BtnCompensacao);
    bs->addStretch(1);
    bs->addWidget(BtnConfirma);
    bs->addWidget(BtnCancela);
    ed->addLayout(bs);
    v->addWidget(PEdicao, 1);

    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnCompensacao, &QPushButton::clicked, this, [this] { Compensacao(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    connect(DBGLancamentos, &QAbstractItemView::doubleClicked, this, [this] { Compensacao(); });
    // Comes last because it enables, focuses and fills widgets of both panels, which must exist by
    // now.
    ModoSelecao(true);
    resize(860, 600);
}

// The datasets are members and die before the child widgets, which QWidget deletes later. So the
// combo and the grid are detached first, and AfterScroll is removed before Close so that no scroll
// event runs MostraLinha during the teardown.
TCadConciliacaoBancaria::~TCadConciliacaoBancaria() {
    cds_->AfterScroll = nullptr;
    DbLCBContaCorrente->FechaLista(false);
    DbLCBContaCorrente->SetDataSource(nullptr);
    DBGLancamentos->SetDataSource(nullptr);
    cds_->Close();
}

// The enabled panel is itself the mode: ModoLista just asks whether PEdicao is enabled. The panels
// are switched before the focus is set, as a disabled widget cannot take it.
void TCadConciliacaoBancaria::ModoSelecao(bool Selecao) {
    PSelecao->setEnabled(Selecao);
    PEdicao->setEnabled(!Selecao);
    // the clearing date is given only through "[ENTER] Compensação"
    EDCompensacao->setEnabled(false);
    compensando_ = false;
    if (Selecao)
        DbLCBContaCorrente->SetFocus();
    else
        DBGLancamentos->setFocus();
    MostraLinha();
}

// Without a current row every field is blanked, so the same call also cleans the panel after cds_
// was closed.
void TCadConciliacaoBancaria::MostraLinha() {
    const bool linha = cds_->Active() && !cds_->IsEmpty();
    const auto texto = [&](const char16_t* c) { return linha ? cds_->FieldByName(c)->DisplayText() : QString(); };
    EdLancamento->setText(texto(u"LANCAMENTO"));
    EdDocumento->setText(texto(u"DOCUMENTO"));
    EdEmissao->setText(texto(u"DATAEMISSAO"));
    EdValor->setText(linha ? cds_->FieldByName(u"VALOR")->AsCurrency().ToString(u',', 2) : QString());
    const QString dc = linha ? cds_->FieldByName(u"DEBITOCREDITO")->AsString() : QString();
    EdDebitoCredito->setText(dc == u"D"_s ? u"Débito"_s : dc == u"C"_s ? u"Crédito"_s : QString());
    EDCompensacao->SetAsDate(linha && !cds_->FieldByName(u"DATACOMPENSACAO")->IsNull()
                                 ? cds_->FieldByName(u"DATACOMPENSACAO")->AsDateTime()
                                 : DataVazia);
}

// Returns true only when there is something to clear and the list is open. On an error, or with no
// movements, the user stays in the selection panel and can change the account or period.
bool TCadConciliacaoBancaria::Pesquisa() {
    const int conta = painel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    const bool ok = ExecutaMostrandoErro([&] {
        cds_->AbreComParametros({{u"Fk_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                 {u"Fk_ContaCorrente"_s, conta},
                                 {u"PeriodoInicial"_s, ToQDate(EDPeriodoInicial->AsDate())},
                                 {u"PeriodoFinal"_s, ToQDate(EDPeriodoFinal->AsDate())}});
        cds_->FieldByName(u"VALOR")->SetDisplayFormat(u"#,###0.00"_s);
        // Read again at every search, so the limit used by ValidaCompensacao belongs to the
        // account now listed.
        conclusao_ = ConclusaoConciliacao(conta);
    });
    if (!ok) return false;
    if (cds_->IsEmpty()) {
        // Closed before ModoSelecao, whose MostraLinha then finds no row and blanks the fields.
        cds_->Close();
        Mensagem(u"Não existem lançamentos a conciliar para esta Conta Corrente neste período."_s, 2);
        ModoSelecao(true);
        return false;
    }
    cds_->First();
    ModoSelecao(false);
    return true;
}

void TCadConciliacaoBancaria::Compensacao() {
    if (!cds_->Active() || cds_->IsEmpty() || !ModoLista()) return;
    // Without a remembered date, today is the first one offered.
    if (dataLembrada_ == DataVazia) dataLembrada_ = Date();
    // The date is offered in the field and written into the movement when the field is left: a
    // row left in edit with the offered date would be posted by a move to another row, keeping
    // the date but still linked, and the date typed next would go to that other row.
    const TField* atual = cds_->FieldByName(u"DATACOMPENSACAO");
    // A date already on the movement wins over the remembered one. Example: the 10th is given to
    // one movement, so the next one without a date is offered the 10th, while one that already has
    // the 8th shows the 8th.
    EDCompensacao->SetAsDate(atual->IsNull() || atual->AsDateTime() == DataVazia ? dataLembrada_
                                                                                   : atual->AsDateTime());
    // Row and flag are set before the field gets the focus, so that leaving it is recognised as
    // the end of this clearing.
    pkCompensando_ = cds_->FieldByName(u"PK")->AsInteger();
    compensando_ = true;
    EDCompensacao->setEnabled(true);
    EDCompensacao->SetFocus();
}

// An empty date means "link the movement again", so it passes the test against the issue date.
// Days are compared without the time: issued on the 10th at 15:00 and cleared on the 10th is
// accepted.
bool TCadConciliacaoBancaria::ValidaCompensacao() {
    const TDateTime data = EDCompensacao->AsDate();
    const TDateTime emissao = cds_->FieldByName(u"DATAEMISSAO")->AsDateTime();
    if (data != DataVazia && DateOf(data) < DateOf(emissao)) {
        Mensagem(u"A data de compensação não pode ser inferior que a data de emissão"_s, 1);
        return false;
    }
    // The concluded day itself is closed. With the reconciliation concluded on the 31st, the 31st
    // is refused and the 1st of the next month accepted. An empty date is refused too once there
    // is a conclusion.
    if (conclusao_ != DataVazia && (data == DataVazia || DateOf(data) <= DateOf(conclusao_))) {
        Mensagem(u"Data inferior a conclusão da conciliação da Conta Corrente."_s, 1);
        return false;
    }
    return true;
}

// Returns true only when the row was posted. If the current row is no longer the one the date was
// begun on, the clearing is dropped without writing.
bool TCadConciliacaoBancaria::SaiCompensacao() {
    if (!compensando_ || !cds_->Active() || cds_->IsEmpty()) return false;
    if (cds_->FieldByName(u"PK")->AsInteger() != pkCompensando_) {
        compensando_ = false;
        EDCompensacao->setEnabled(false);
        return false;
    }
    if (!ValidaCompensacao()) return false;
    const TDateTime data = EDCompensacao->AsDate();
    if (cds_->State() == dsBrowse) cds_->Edit();
    // Date and link move as a pair: a date sets VINCULADO to 'N', an empty date sets it back to
    // 'S'. Only a real date is remembered, so relinking one movement does not lose the date
    // offered for the next.
    if (data != DataVazia) {
        cds_->FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(data);
        cds_->FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
        dataLembrada_ = data;
    } else {
        cds_->FieldByName(u"DATACOMPENSACAO")->Clear();
        cds_->FieldByName(u"VINCULADO")->SetAsString(u"S"_s);
    }
    cds_->Post();
    compensando_ = false;
    EDCompensacao->setEnabled(false);
    DBGLancamentos->setFocus();
    // The highlight depends on VINCULADO, so the visible lines are repainted.
    DBGLancamentos->viewport()->update();
    return true;
}

// A date still being typed is posted first, and a refused one stops the saving. If the server save
// fails, the list stays open with the row in edit, and the next Confirma posts that row before
// trying again.
bool TCadConciliacaoBancaria::Confirma() {
    if (!cds_->Active()) return false;
    if (compensando_ && !SaiCompensacao()) return false;
    if (cds_->State() != dsBrowse) cds_->Post();
    if (!GravaDataSetTransacao(*cds_)) {
        if (!cds_->IsEmpty()) cds_->Edit();
        return false;
    }
    cds_->Close();
    ModoSelecao(true);
    return true;
}

void TCadConciliacaoBancaria::Cancela() {
    if (cds_->Active()) {
        // Cancel undoes only the row in edit; CancelUpdates then drops the rows already posted
        // locally.
        if (cds_->State() != dsBrowse) cds_->Cancel();
        cds_->CancelUpdates();
        cds_->Close();
    }
    ModoSelecao(true);
}

// Enter starts a clearing only from the grid and when none is in progress. The early return
// matters because QDialog would otherwise use Enter to press its default button.
void TCadConciliacaoBancaria::keyPressEvent(QKeyEvent* e) {
    if (ModoLista() && !compensando_ && focusWidget() == DBGLancamentos &&
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        Compensacao();
        return;
    }
    QDialog::keyPressEvent(e);
}

void AbreCadConciliacaoBancaria(QWidget* Owner) {
    TCadConciliacaoBancaria f(Owner);
    // The right is looked up by the form's object name, which the constructor sets, so the form is
    // built before the check.
    if (!VerificaDireito(f.objectName(), tdAcesso)) return;
    f.DefineDataLembrada(Date());
    ShowFormModal(&f);
}
