/*
 * Shows one received cheque in read-only boxes and lets the user add or delete its occurrences
 * below. Inicializa must succeed before the form is shown: it sets the parameters, loads the
 * cheque, fills the boxes and then opens the occurrences. The include, save and delete buttons
 * each rebuild regras_ from the saved occurrences; save and delete then ask regras_ whether the
 * current row may go through. A chosen status leads to AplicaStatus, which uses the same list to
 * decide whether the deposit account is cleared, copied or typed.
 */
#include "banking/FCadHistoricoCheque.h"

#include "banking/LibChequesRecebidos.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/core/Currency.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each caption and box pair takes two grid columns, so coluna 1 puts the caption in grid column 2
// and the box in column 3. The parent owns both widgets.
QLineEdit* CampoLeitura(QWidget* pai, QGridLayout* g, int linha, int coluna, const QString& nome,
                        const QString& legenda) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    g->addWidget(new QLabel(legenda, pai), linha, coluna * 2);
    g->addWidget(e, linha, coluna * 2 + 1);
    return e;
}

// The code of a status key, as STATUSCHEQUE has it (the key when the table is not at hand).
int CodigoStatus(int pk) {
    if (DMLumetra && DMLumetra->cdsStatusCheque && DMLumetra->cdsStatusCheque->Active()) {
        TClientDataSet& ds = *DMLumetra->cdsStatusCheque;
        // This scan moves the cursor of the status table held by DMLumetra and leaves it on the
        // match, or at the end, so no caller may count on its position afterwards.
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName(u"PK")->AsInteger() == pk) return ds.FieldByName(u"CODIGO")->AsInteger();
    }
    // Also reached when the table is open but holds no such key.
    return pk;
}

} // namespace

// Builds the controls and hooks up the events; no dataset is opened until Inicializa runs.
TCadHistoricoCheque::TCadHistoricoCheque(QWidget* owner, int PkControleCheque, int FkEmpresas,
                                         bool SomenteConsulta)
    : TCadastroBase(owner, u"CadHistoricoCheque"_s, u"Histórico de Cheque"_s, u"DmCadControleCheque"_s,
                    u"dspManutencaoHistoricoCheques"_s),
      pkControleCheque_(PkControleCheque), fkEmpresas_(FkEmpresas), somenteConsulta_(SomenteConsulta) {
    // the cheque, read-only, above the occurrence
    conexaoCheque_ = std::make_unique<TCvSharedConnection>();
    conexaoCheque_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexaoCheque_->ChildName = u"DmCadControleCheque"_s;
    cdsControleCheque_ = std::make_unique<TCvClientDataSet>(u"cdsControleCheque"_s, this);
    cdsControleCheque_->SetRemoteServer(conexaoCheque_.get());
    cdsControleCheque_->SetProviderName(u"dspCadControleCheques"_s);
    // A second dataset on the same provider as the form's own, so the saved occurrences can be
    // read again without disturbing a row that is being typed.
    cdsOcorrenciasGravadas_ = std::make_unique<TCvClientDataSet>(u"cdsOcorrenciasGravadas"_s, this);
    cdsOcorrenciasGravadas_->SetRemoteServer(conexaoCheque_.get());
    cdsOcorrenciasGravadas_->SetProviderName(u"dspManutencaoHistoricoCheques"_s);
    auto* cheque = new QGroupBox(u"Cheque"_s, this);
    cheque->setObjectName(u"GBCheque"_s);
    auto* g = new QGridLayout(cheque);
    ECLancamento = CampoLeitura(cheque, g, 0, 0, u"ECLancamento"_s, u"Código"_s);
    ECNumeroControle = CampoLeitura(cheque, g, 0, 1, u"ECNumeroControle"_s, u"Controle"_s);
    ECNomeBanco = CampoLeitura(cheque, g, 1, 0, u"ECNomeBanco"_s, u"Banco"_s);
    ECAgencia = CampoLeitura(cheque, g, 1, 1, u"ECAgencia"_s, u"Agência"_s);
    ECDataEmissao = CampoLeitura(cheque, g, 2, 0, u"ECDataEmissao"_s, u"Emissão"_s);
    ECDataParaDeposito = CampoLeitura(cheque, g, 2, 1, u"ECDataParaDeposito"_s, u"Bom Para"_s);
    ECValor = CampoLeitura(cheque, g, 3, 0, u"ECValor"_s, u"Valor"_s);
    ECCheque = CampoLeitura(cheque, g, 3, 1, u"ECCheque"_s, u"Cheque"_s);
    ECConta = CampoLeitura(cheque, g, 4, 0, u"ECConta"_s, u"Conta"_s);
    ECNomeCliente = CampoLeitura(cheque, g, 4, 1, u"ECNomeCliente"_s, u"Cliente"_s);
    ECEmitente = CampoLeitura(cheque, g, 5, 0, u"ECEmitente"_s, u"Emitente"_s);
    // Index 1 places the cheque box second in the base form's vertical layout.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) v->insertWidget(1, cheque);

    // the occurrence
    DbLCBStatusCheque = new TCvDbLookupComboBox(PanelDados);
    DbLCBStatusCheque->setObjectName(u"DbLCBStatusCheque"_s);
    DbLCBStatusCheque->SetKeyField(u"PK"_s);
    DbLCBStatusCheque->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBStatusCheque->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBStatusCheque->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBStatusCheque->ListFieldDisplay = u"Código;Descrição"_s;
    DbLCBStatusCheque->SetDataSource(DataSource());
    DbLCBStatusCheque->SetDataField(u"FK_STATUSCHEQUE"_s);
    DbLCBStatusCheque->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Ocorrência"_s, DbLCBStatusCheque);
    TCamposCadastro c = Campos();
    DbEDDataOcorrencia =
        c.Campo<TCvDbEditDate>(u"DbEDDataOcorrencia"_s, {}, u"DATAOCORRENCIA"_s, u"Data"_s, Obrigatorio);
    DbLCBContaCorrenteDeposito = CriaLookupBancario(
        PanelDados,
        {u"DbLCBContaCorrenteDeposito"_s,
         u"Select C.PK, C.CONTACORRENTE, B.DESCRICAO as BANCO, A.NOMEAGENCIA From CONTACORRENTE C "
         "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
         "Where C.FK_EMPRESAS = :FK_EMPRESAS <<and C.ATIVO = 'S'>> and ClausulaLookup"_s,
         u"C"_s, u"PK"_s, u"CONTACORRENTE"_s, u"BANCO"_s, u"C.CONTACORRENTE;BANCO;A.NOMEAGENCIA"_s,
         u"Conta;Banco;Agência"_s},
        DataSource(), u"FK_CONTACORRENTEDEPOSITO"_s);
    DbLCBContaCorrenteDeposito->setToolTip(u"Conta utilizada para pagamento"_s);
    DbLCBContaCorrenteDeposito->SetBotaoAdicional(true);
    // The extra button opens the account form on the account now in the record. An invalid result
    // is handed back as key 0.
    DbLCBContaCorrenteDeposito->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadContaCorrente"_s, this,
                                           {cds()->FieldByName(u"FK_CONTACORRENTEDEPOSITO")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    AdicionaCampo(u"Conta Depósito"_s, DbLCBContaCorrenteDeposito);
    DbMObservacao = c.Campo<TCvDbMemo>(u"DbMObservacao"_s, {}, u"OBSERVACAO"_s, u"Observação"_s);
    DbMObservacao->setMaximumHeight(80);

    // the occurrences in order, status code and description
    Grid->SetColunas(std::vector<TColunaDbGrid>{
        {u"DATAOCORRENCIA"_s, u"Data"_s}, {u"CODIGO"_s, u"Código"_s}, {u"DESCRICAO"_s, u"Ocorrência"_s}});
    Grid->show();
    cds()->IgnoraTipoSelect = true;
    ToolBar->OtimizaSelect = false;
    ToolBar->Generator = u"G_HISTORICOCHEQUE"_s;
    ToolBar->SetCampoChave(DbLCBStatusCheque);
    // PreparaParametros looks for this same name to hand over the cheque's key, so the two must
    // change together.
    Parametros = {u"iPkControleCheque"_s};
    // occurrences are added or deleted, never changed
    ToolBar->BotaoAltera->hide();

    // AplicaStatus comes first, so the account already matches the new status even when the rule
    // then refuses it.
    DbLCBStatusCheque->SetOnValida([this](QObject*, bool& lValido) {
        if (!cds()->EmEdicao()) return;
        AplicaStatus();
        if (!ValidaOcorrenciaAtual()) lValido = false;
    });
    // An empty date, or a cheque with no issue date, passes. The issue day itself is accepted: for
    // a cheque issued on 10/03, an occurrence on 10/03 passes and one on 09/03 is refused.
    DbEDDataOcorrencia->SetOnValida([this](QObject*, bool& lValido) {
        const TDateTime data = DbEDDataOcorrencia->AsDate();
        const TField* emissao =
            cdsControleCheque_->Active() ? cdsControleCheque_->FindField(u"DATAEMISSAO") : nullptr;
        if (data != DataVazia && emissao && !emissao->IsNull() && data < emissao->AsDateTime()) {
            MensagemComponente(u"Data menor que Data de Emissão"_s, 1, 2);
            lValido = false;
        }
    });
    // The list is taken before the new row exists, while the dataset is still in browse state,
    // which the fallback in MontaListaOcorrencias requires.
    ToolBar->BotaoInclue->OnClick = [this](TCustomButton*) { MontaListaOcorrencias(); };
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The defaults below may only be written when the include really led to a new row.
        if (cds()->State() != dsInsert) return;
        cds()->FieldByName(u"FK_CONTROLECHEQUE")->SetAsInteger(pkControleCheque_);
        cds()->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(Date());
        // No status has been chosen yet; AplicaStatus opens the account once a status calls for
        // one.
        DbLCBContaCorrenteDeposito->setEnabled(false);
    };
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        // what other stations saved since the include counts too
        MontaListaOcorrencias();
        // The date and status are checked again here because the list may have changed since they
        // were typed. If the new read failed, the list taken at the include is the one used.
        if (!ValidaOcorrenciaAtual()) b->InterrompeProcesso();
    };
    // The row is judged against the list as just read, so an occurrence added elsewhere in the
    // meantime counts in the decision.
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        MontaListaOcorrencias();
        if (!PodeExcluirAtual()) b->InterrompeProcesso();
    };
    // The grid is locked while editing so that a click on another row cannot move the dataset away
    // from the one being typed.
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        Grid->setEnabled(false);
        AplicaStatus();
    };
    // The consult-only form hides its edit buttons on each return to this mode as well as at
    // construction, so they stay hidden whatever the toolbar does in between.
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        Grid->setEnabled(true);
        if (somenteConsulta_)
            for (TCustomButton* b :
                 {ToolBar->BotaoInclue, ToolBar->BotaoExclue, ToolBar->BotaoGrava, ToolBar->BotaoCancela})
                b->hide();
    };
    if (somenteConsulta_)
        for (TCustomButton* b :
             {ToolBar->BotaoInclue, ToolBar->BotaoExclue, ToolBar->BotaoGrava, ToolBar->BotaoCancela})
            b->hide();
    resize(640, 720);
}

// Closed here because the connection it reads through is a member too, and members are destroyed
// only after this body has run.
TCadHistoricoCheque::~TCadHistoricoCheque() {
    cdsControleCheque_->Close();
}

void TCadHistoricoCheque::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (TParam* p = cds()->Params().FindParam(u"iPkControleCheque")) p->SetAsInteger(pkControleCheque_);
    if (DMLumetra) {
        // CodigoStatus and StatusEscolhido read this same table and use it only while it is open.
        DMLumetra->cdsStatusCheque->Abre();
        DbLCBStatusCheque->SetCDSExplicito(DMLumetra->cdsStatusCheque);
    }
    TParams& p = DbLCBContaCorrenteDeposito->Params();
    // Created on the first call only; a later call finds it in place and just sets the value
    // again.
    if (p.IsEmpty()) p.CreateParam(ftInteger, u"FK_EMPRESAS"_s);
    p.FindParam(u"FK_EMPRESAS")->SetAsInteger(fkEmpresas_);
}

// Returns false when the cheque cannot be read or is not found, or when the toolbar fails to
// start. The argument is ignored, since the cheque's key came with the constructor.
bool TCadHistoricoCheque::Inicializa(int) {
    PreparaParametros();
    // the cheque of the company
    TParams& p = cdsControleCheque_->Params();
    // With no parameters defined yet, they are made from the provider's SQL: a marker such as :PK
    // gives an integer parameter named PK.
    if (p.IsEmpty()) {
        QString sql;
        cdsControleCheque_->PegaSql(sql);
        static const QRegularExpression marcador(u":([A-Za-z_][A-Za-z0-9_]*)"_s);
        for (auto it = marcador.globalMatch(sql); it.hasNext();)
            p.CreateParam(ftInteger, it.next().captured(1));
    }
    // Names are compared without regard to case, and going through the whole list fills a name
    // that appears more than once each time.
    for (TParam& x : p) {
        if (x.Name().compare(u"TipoSelect"_s, Qt::CaseInsensitive) == 0) x.SetAsInteger(tsPorPk);
        if (x.Name().compare(u"PK"_s, Qt::CaseInsensitive) == 0) x.SetAsInteger(pkControleCheque_);
        if (x.Name().compare(u"FK_EMPRESAS"_s, Qt::CaseInsensitive) == 0) x.SetAsInteger(fkEmpresas_);
    }
    try {
        cdsControleCheque_->Open();
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // The company is part of the search, so a key that yields no row for it ends here as well.
    if (!cdsControleCheque_->Active() || cdsControleCheque_->IsEmpty()) return false;
    const auto texto = [this](const char16_t* campo) {
        const TField* f = cdsControleCheque_->FindField(QString::fromUtf16(campo));
        return f ? f->AsString() : QString();
    };
    // A null date becomes empty text instead of a formatted zero date.
    const auto data = [this](const char16_t* campo) {
        const TField* f = cdsControleCheque_->FindField(QString::fromUtf16(campo));
        return f && !f->IsNull() ? ToQDate(f->AsDateTime()).toString(u"dd/MM/yyyy"_s) : QString();
    };
    ECLancamento->setText(texto(u"LANCAMENTO"));
    ECNumeroControle->setText(texto(u"NUMEROCONTROLE"));
    ECNomeBanco->setText(texto(u"NOMEBANCO"));
    ECAgencia->setText(texto(u"AGENCIA"));
    ECConta->setText(texto(u"CONTA"));
    ECCheque->setText(texto(u"CHEQUE"));
    ECDataEmissao->setText(data(u"DATAEMISSAO"));
    ECDataParaDeposito->setText(data(u"DATAPARADEPOSITO"));
    ECValor->setText(cdsControleCheque_->FieldByName(u"VALOR")->AsCurrency().ToString(u','));
    ECNomeCliente->setText(texto(u"NOMECLIENTE"));
    ECEmitente->setText(texto(u"EMITENTE"));
    // The occurrences are opened before the status field is looked up, so that the change handler
    // is attached to a field of the open dataset.
    if (!ToolBar->Inicializa(maTodos, 0, false)) return false;
    if (TField* f = cds()->FindField(u"FK_STATUSCHEQUE"))
        f->OnChange = [this](TField& c) { StatusEscolhido(c); };
    // The key settles the order within a day: two occurrences of 10/03 with keys 7 and 9 are
    // listed as 7, then 9.
    if (cds()->Active()) cds()->SetIndexFieldNames(u"DATAOCORRENCIA;PK"_s);
    ToolBar->ModoConsulta();
    return true;
}

// Runs on each change of the status field and copies the code and description into the row, so the
// grid shows them before saving. AplicaStatus then writes only the account field, so this handler
// is not called again by it.
void TCadHistoricoCheque::StatusEscolhido(TField& Campo) {
    if (!cds()->EmEdicao()) return;
    // the chosen row's code and description
    QVariant codigo, descricao;
    // With a null status, a closed table or an unknown key, both values stay invalid and are
    // passed on that way, so the previous status's texts are not kept as if they still applied.
    if (!Campo.IsNull() && DMLumetra && DMLumetra->cdsStatusCheque->Active()) {
        TClientDataSet& s = *DMLumetra->cdsStatusCheque;
        for (s.First(); !s.Eof(); s.Next())
            if (s.FieldByName(u"PK")->AsInteger() == Campo.AsInteger()) {
                codigo = s.FieldByName(u"CODIGO")->Value();
                descricao = s.FieldByName(u"DESCRICAO")->Value();
                break;
            }
    }
    DefineCampoLeitura(cds()->FindField(u"CODIGO"), codigo);
    DefineCampoLeitura(cds()->FindField(u"DESCRICAO"), descricao);
    AplicaStatus();
}

void TCadHistoricoCheque::MontaListaOcorrencias() {
    const auto adiciona = [](TRegrasOcorrenciaCheque& regras, const TClientDataSet& ds) {
        // A null account is stored as 0, which AplicaStatus reads as no account.
        const TField* conta = ds.FieldByName(u"FK_CONTACORRENTEDEPOSITO");
        regras.Adiciona({ds.FieldByName(u"DATAOCORRENCIA")->AsDateTime(), ds.FieldByName(u"PK")->AsInteger(),
                         ds.FieldByName(u"FK_STATUSCHEQUE")->AsInteger(),
                         conta->IsNull() ? 0 : conta->AsInteger(), false});
    };
    // the occurrences as saved now
    try {
        // The rows are gathered in a local list that replaces regras_ only after a complete read,
        // so a failure halfway leaves the earlier list whole.
        TRegrasOcorrenciaCheque lidas;
        TCvClientDataSet& g = *cdsOcorrenciasGravadas_;
        // Closed first so that the open below fetches the rows again instead of keeping those of
        // an earlier read.
        g.Close();
        g.AbreComParametros({{u"iPkControleCheque"_s, pkControleCheque_}});
        for (g.First(); !g.Eof(); g.Next())
            adiciona(lidas, g);
        g.Close();
        regras_ = std::move(lidas);
        return;
    } catch (const std::exception&) {
    }
    // unreadable: the rows this form shows, while it shows them; an occurrence being typed keeps the
    // list its include took
    if (!cds()->Active() || cds()->State() != dsBrowse) return;
    // Reached only in browse state, when no half-typed row can slip into the list.
    regras_.Limpa();
    cds()->PercorreRegistros(true, [&](bool&) { adiciona(regras_, *cds()); });
}

// Sets the deposit account and its combo from the status code. It can be called repeatedly for the
// same status, since the account is written only when it differs. Outside edit mode it does
// nothing, as the field could not be written.
void TCadHistoricoCheque::AplicaStatus() {
    if (!cds()->EmEdicao()) return;
    const TField* status = cds()->FieldByName(u"FK_STATUSCHEQUE");
    const int codigo = status->IsNull() ? 0 : CodigoStatus(status->AsInteger());
    TField* conta = cds()->FieldByName(u"FK_CONTACORRENTEDEPOSITO");
    bool habilitada = false;
    // Codes outside the range from scDepositado to scSegundaDevolucao involve no account, so one
    // left from an earlier choice is removed and the combo stays closed.
    if (codigo < scDepositado || codigo > scSegundaDevolucao) {
        if (!conta->IsNull()) conta->Clear();
    } else if (codigo == scPrimeiraDevolucao || codigo == scSegundaDevolucao) {
        // a return goes back through the account of the deposit it follows
        const int seguida = codigo == scPrimeiraDevolucao ? scDepositado : scReapresentacao;
        // Example: a first return whose deposit went to account 12 gets 12 in the field, and the
        // combo stays closed. With no such deposit in the list, the combo opens and the user must
        // choose the account.
        if (regras_.Existe(seguida)) {
            const int deposito = regras_.ContaDeposito(seguida);
            if (deposito != 0 && (conta->IsNull() || conta->AsInteger() != deposito))
                conta->SetAsInteger(deposito);
        } else {
            habilitada = true;
        }
    } else {
        // The remaining codes in the range, the deposit itself among them, need an account chosen
        // by the user.
        habilitada = true;
    }
    DbLCBContaCorrenteDeposito->setEnabled(habilitada);
    // Required and enabled go together, so the user is not asked to fill a combo that is closed.
    DbLCBContaCorrenteDeposito->Corvane()->Obrigatorio = habilitada;
}

// Asks regras_ about the current row and shows its message; an empty message means accepted. The
// answer is only as fresh as the last MontaListaOcorrencias, which the save button calls first.
bool TCadHistoricoCheque::ValidaOcorrenciaAtual() {
    if (!cds()->Active()) return true;
    const TField* status = cds()->FieldByName(u"FK_STATUSCHEQUE");
    // With no status there is no rule to apply; the combo is marked as required on its own
    // account.
    if (status->IsNull()) return true;
    const QString msg = regras_.ValidaOcorrencia(status->AsInteger(), cds()->FieldByName(u"PK")->AsInteger(),
                                                 cds()->FieldByName(u"DATAOCORRENCIA")->AsDateTime());
    if (msg.isEmpty()) return true;
    MensagemComponente(msg, 1, 2);
    return false;
}

// Works like ValidaOcorrenciaAtual but for deletion, and must also follow MontaListaOcorrencias.
// With no current row there is nothing to refuse, so it returns true.
bool TCadHistoricoCheque::PodeExcluirAtual() {
    if (!cds()->Active() || cds()->IsEmpty()) return true;
    const QString msg = regras_.PodeExcluirOcorrencia(cds()->FieldByName(u"FK_STATUSCHEQUE")->AsInteger(),
                                                      cds()->FieldByName(u"PK")->AsInteger(),
                                                      cds()->FieldByName(u"DATAOCORRENCIA")->AsDateTime());
    if (msg.isEmpty()) return true;
    MensagemComponente(msg, 1, 2);
    return false;
}

void AbreCadHistoricoCheque(QWidget* Owner, int PkControleCheque, int FkEmpresas, bool SomenteConsulta) {
    std::unique_ptr<TCadHistoricoCheque> form(
        new TCadHistoricoCheque(Owner, PkControleCheque, FkEmpresas, SomenteConsulta));
    // Rights are read before any data is loaded. If this or Inicializa fails, the form is
    // destroyed without having been shown.
    if (!form->ToolBar->LeDireitos()) return;
    if (!form->Inicializa(0)) return;
    // The pointer keeps ownership during the modal run, and the form is destroyed on return.
    ShowFormModal(form.get());
}
