/*
 * Keeps the cheque or card rows of a settlement in step with its payment type: 2 uses the cheque
 * and its history, 3 and 4 the card and its instalments, and other types clear them all.
 * AjustaMeioPagamento removes the rows of the other means and opens the right ones for editing;
 * AtualizaMeioPagamento then copies date and value from Baixa, and skips a cheque or card that is
 * not being edited. RegistraDepositoCheque notes the deposit row before changing it so that
 * DesfazDepositoCheque can put it back, and RetiraDepositoCheque drops the deposit when the
 * settlement loses its account.
 */
#include "payables/LibMeioPagamentoBaixa.h"

#include "payables/CamposDataSet.h"
#include "payables/FuncoesParcelas.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {
// The header and the cheque may be absent (a form without them).
int Inteiro(const TClientDataSet* ds, QStringView campo) {
    return ds ? InteiroCampo(*ds, campo) : 0;
}
TDateTime Data(const TClientDataSet* ds, QStringView campo) {
    return ds ? DataCampo(*ds, campo) : DataVazia;
}
} // namespace

// Without Baixa the type is 0, which AjustaMeioPagamento handles as neither cheque nor card.
int TMeioPagamentoBaixa::Tipo() const {
    return Inteiro(Baixa, u"FK_TIPOPAGAMENTORECEBIMENTO"_s);
}

bool TMeioPagamentoBaixa::ChequeEmEdicao() const {
    return EmEdicao(Cheque);
}

bool TMeioPagamentoBaixa::CartaoEmEdicao() const {
    return EmEdicao(Cartao);
}

void TMeioPagamentoBaixa::ApagaTodosRegistros(TClientDataSet* ds) {
    if (!ds || !ds->Active()) return;
    // A pending insert or edit is dropped first, so the loop meets only rows that are really in
    // the dataset.
    if (EmEdicao(ds)) ds->Cancel();
    while (!ds->IsEmpty()) {
        ds->First();
        ds->Delete();
    }
}

void TMeioPagamentoBaixa::AjustaMeioPagamento(int EntidadeLinha) {
    const int tipo = Tipo();
    if (tipo == 2) {
        // Instalments go before the card, because they refer to it through FK_CONTROLECARTAO.
        ApagaTodosRegistros(ParcelasCartao);
        ApagaTodosRegistros(Cartao);
        if (!Cheque || !Cheque->Active()) return;
        // A cheque already being edited keeps its row and key, so a repeated call adds no second
        // cheque.
        if (!ChequeEmEdicao()) {
            if (Cheque->IsEmpty()) {
                Cheque->Append();
                Cheque->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_ControleCheque"_s));
                Cheque->FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa);
                // The link field is optional in the cheque dataset, while the card below requires
                // it.
                if (TField* b = Cheque->FindField(CampoVinculo)) b->SetAsInteger(Inteiro(Baixa, u"PK"_s));
            } else {
                Cheque->Edit();
            }
        }
        // Only a missing entity is filled in; one already on the cheque stays.
        if (Cheque->FieldByName(u"FK_ENTIDADES")->AsInteger() == 0 && EntidadeLinha != 0)
            Cheque->FieldByName(u"FK_ENTIDADES")->SetAsInteger(EntidadeLinha);
        if (!HistoricoCheque || !HistoricoCheque->Active() || EmEdicao(HistoricoCheque)) return;
        // The history needs the cheque's PK, so it comes after the cheque row. A new cheque starts
        // with one row of status 1, dated by the cheque's issue or, when that is empty, by the
        // settlement.
        if (HistoricoCheque->IsEmpty()) {
            HistoricoCheque->Append();
            HistoricoCheque->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_HistoricoCheque"_s));
            HistoricoCheque->FieldByName(u"FK_CONTROLECHEQUE")
                ->SetAsInteger(Cheque->FieldByName(u"PK")->AsInteger());
            HistoricoCheque->FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(1);
            const TDateTime emissao = Data(Cheque, u"DATAEMISSAO"_s);
            HistoricoCheque->FieldByName(u"DATAOCORRENCIA")
                ->SetAsDateTime(emissao != DataVazia ? emissao : Data(Baixa, CampoData));
        } else {
            HistoricoCheque->First();
            HistoricoCheque->Edit();
        }
        return;
    }
    // Changing between 3 and 4 keeps the card row; PreencheCartao later rewrites its debit or
    // credit letter and its instalments.
    if (tipo == 3 || tipo == 4) {
        ApagaTodosRegistros(HistoricoCheque);
        ApagaTodosRegistros(Cheque);
        if (!Cartao || !Cartao->Active() || CartaoEmEdicao()) return;
        if (Cartao->IsEmpty()) {
            Cartao->Append();
            Cartao->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_ControleCartao"_s));
            Cartao->FieldByName(CampoVinculo)->SetAsInteger(Inteiro(Baixa, u"PK"_s));
            Cartao->FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa);
            Cartao->FieldByName(u"DATALANCAMENTO")->SetAsDateTime(Data(Baixa, CampoData));
            Cartao->FieldByName(u"NUMEROPARCELAS")->SetAsInteger(1);
            Cartao->FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"N"_s);
        } else {
            Cartao->Edit();
        }
        return;
    }
    ApagaTodosRegistros(HistoricoCheque);
    ApagaTodosRegistros(Cheque);
    ApagaTodosRegistros(ParcelasCartao);
    ApagaTodosRegistros(Cartao);
}

void TMeioPagamentoBaixa::AtualizaMeioPagamento(const QString& NomeCliente) {
    const int tipo = Tipo();
    if (tipo == 2)
        PreencheCheque(NomeCliente);
    else if (tipo == 3 || tipo == 4)
        PreencheCartao();
}

void TMeioPagamentoBaixa::PreencheCheque(const QString& NomeCliente) {
    if (!ChequeEmEdicao()) return;
    const TDateTime data = Data(Baixa, CampoData);
    if (data != DataVazia) Cheque->FieldByName(u"DATAEMISSAO")->SetAsDateTime(data);
    Cheque->FieldByName(u"VALOR")->SetAsCurrency(Baixa->FieldByName(CampoValor)->AsCurrency());
    // With RepoeDadosCheque the deposit date and the issuer are overwritten on each call; without
    // it only blank ones are filled, so typed values survive. Issue date and value follow the
    // settlement in both cases.
    if ((RepoeDadosCheque || Cheque->FieldByName(u"DATAPARADEPOSITO")->IsNull()) && data != DataVazia)
        Cheque->FieldByName(u"DATAPARADEPOSITO")->SetAsDateTime(data);
    if ((RepoeDadosCheque || Cheque->FieldByName(u"EMITENTE")->AsString().trimmed().isEmpty()) &&
        !NomeCliente.isEmpty())
        Cheque->FieldByName(u"EMITENTE")->SetAsString(NomeCliente.left(40));
    if (EmEdicao(HistoricoCheque) && data != DataVazia)
        HistoricoCheque->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(data);
}

void TMeioPagamentoBaixa::PreencheCartao() {
    // the card's own fields written here call back through the form's change handler
    if (!CartaoEmEdicao() || preenchendo_) return;
    // The destructor lowers the flag on each way out, including the early return below and an
    // exception; a flag left raised would block later refills.
    struct Guarda {
        bool& b;
        explicit Guarda(bool& v) : b(v) { b = true; }
        ~Guarda() { b = false; }
    } guarda(preenchendo_);
    const bool credito = Tipo() == 3;
    const QChar tipo = credito ? u'C' : u'D';
    // A count below 1 is worked as 1 in the terms and in the instalments.
    int parcelas = Cartao->FieldByName(u"NUMEROPARCELAS")->AsInteger();
    if (parcelas < 1) parcelas = 1;
    // a sale in one instalment is never split by the administrator
    if (parcelas == 1 && Cartao->FieldByName(u"PARCPELAADMINISTRADORA")->AsString() != u"N"_s)
        Cartao->FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"N"_s);
    TTermosAdministradora termos;
    const int adm = Cartao->FieldByName(u"FK_ADMCARTAOCREDITO")->AsInteger();
    // Without an administrator or the callback, termos keeps its default values. The terms depend
    // on the letter and the count, so both are settled first.
    if (adm != 0 && TermosAdministradora) termos = TermosAdministradora(adm, tipo, parcelas);
    Cartao->FieldByName(u"CARTAODEBITOCREDITO")->SetAsString(QString(tipo));
    Cartao->FieldByName(u"DATALANCAMENTO")->SetAsDateTime(Data(Baixa, CampoData));
    // The field takes raw Currency units, hence the factor: a Taxa of 250 is stored as raw 25000.
    // The instalment calculation below receives the same 250 unscaled.
    Cartao->FieldByName(u"TAXAADMINISTRATIVA")->SetAsCurrency(Currency::FromRaw(termos.Taxa * 100));
    Cartao->FieldByName(u"VALORVENDA")->SetAsCurrency(Baixa->FieldByName(CampoValor)->AsCurrency());
    if (TField* d = Cartao->FindField(u"CalcDiasRepasse"_s)) d->SetAsInteger(termos.Dias);

    TControleCartao venda;
    venda.PK = Cartao->FieldByName(u"PK")->AsInteger();
    venda.CalcDiasRepasse = termos.Dias;
    venda.DataLancamento = Data(Baixa, CampoData);
    venda.ValorVenda = Baixa->FieldByName(CampoValor)->AsCurrency();
    venda.ParcPelaAdministradora = Cartao->FieldByName(u"PARCPELAADMINISTRADORA")->AsString();
    venda.NumeroParcelas = parcelas;
    venda.TaxaAdministrativa = termos.Taxa;
    // The card row is already filled here; without an open instalment dataset or a calendar just
    // the instalments are left as they were.
    if (!ParcelasCartao || !ParcelasCartao->Active() || !Calendario) return;
    std::vector<TParcelaRepasse> repasses;
    GeraParcelasRepasseCartao(venda, repasses, *Calendario);
    // The old instalments are erased only once the new ones are calculated, so an exception in the
    // calculation leaves them in place.
    ApagaTodosRegistros(ParcelasCartao);
    for (const TParcelaRepasse& p : repasses) {
        ParcelasCartao->Append();
        ParcelasCartao->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_PARCELASCONTROLECARTAO"_s));
        ParcelasCartao->FieldByName(u"FK_CONTROLECARTAO")->SetAsInteger(venda.PK);
        ParcelasCartao->FieldByName(u"NUMEROPARCELA")->SetAsInteger(p.NumeroParcela);
        ParcelasCartao->FieldByName(u"DATAREPASSE")->SetAsDateTime(p.DataRepasse);
        ParcelasCartao->FieldByName(u"VALORPARCELA")->SetAsCurrency(p.ValorParcela);
        ParcelasCartao->FieldByName(u"VALORRECEBER")->SetAsCurrency(p.ValorReceber);
        ParcelasCartao->FieldByName(u"VALOREMABERTO")->SetAsCurrency(p.ValorEmAberto);
        ParcelasCartao->Post();
    }
}

void TMeioPagamentoBaixa::RegistraDepositoCheque() {
    // Cleared before the checks, so after an early return DesfazDepositoCheque finds nothing to
    // undo.
    temPonto_ = false;
    if (!HistoricoCheque || !HistoricoCheque->Active() || !Cheque || Cheque->IsEmpty()) return;
    const int conta = Inteiro(Baixa, u"FK_CONTACORRENTE"_s);
    if (conta == 0) return;
    // An open edit is posted before the loop moves off its row.
    if (EmEdicao(HistoricoCheque)) HistoricoCheque->Post();
    // what the rollback gives back: the deposit row as it was, or no deposit row
    temPonto_ = true;
    pkDeposito_ = 0;
    depositoNovo_ = true;
    for (HistoricoCheque->First(); !HistoricoCheque->Eof(); HistoricoCheque->Next())
        if (HistoricoCheque->FieldByName(u"FK_STATUSCHEQUE")->AsInteger() == 8) {
            depositoNovo_ = false;
            pkDeposito_ = HistoricoCheque->FieldByName(u"PK")->AsInteger();
            contaAnterior_ = HistoricoCheque->FieldByName(u"FK_CONTACORRENTEDEPOSITO")->AsInteger();
            dataAnterior_ = Data(HistoricoCheque, u"DATAOCORRENCIA"_s);
            break;
        }
    if (depositoNovo_) {
        HistoricoCheque->Append();
        // The new key is kept because the undo finds the row by PK, wherever the cursor is by
        // then.
        pkDeposito_ = int(LeGenerator(u"G_HistoricoCheque"_s));
        HistoricoCheque->FieldByName(u"PK")->SetAsInteger(pkDeposito_);
        HistoricoCheque->FieldByName(u"FK_CONTROLECHEQUE")->SetAsInteger(Cheque->FieldByName(u"PK")->AsInteger());
        HistoricoCheque->FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(8);
        HistoricoCheque->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(Data(Baixa, CampoData));
    } else {
        // An existing deposit keeps its date; just the account below changes.
        HistoricoCheque->Edit();
    }
    HistoricoCheque->FieldByName(u"FK_CONTACORRENTEDEPOSITO")->SetAsInteger(conta);
    HistoricoCheque->Post();
}

void TMeioPagamentoBaixa::DesfazDepositoCheque() {
    if (!temPonto_ || !HistoricoCheque || !HistoricoCheque->Active()) return;
    // The noted state serves once, so a second call does nothing.
    temPonto_ = false;
    for (HistoricoCheque->First(); !HistoricoCheque->Eof(); HistoricoCheque->Next()) {
        if (HistoricoCheque->FieldByName(u"PK")->AsInteger() != pkDeposito_) continue;
        if (depositoNovo_) {
            // The return after this leaves the loop at once, so it does not step on through rows
            // that have just shifted.
            HistoricoCheque->Delete();
        } else {
            HistoricoCheque->Edit();
            HistoricoCheque->FieldByName(u"FK_CONTACORRENTEDEPOSITO")->SetAsInteger(contaAnterior_);
            HistoricoCheque->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(dataAnterior_);
            HistoricoCheque->Post();
        }
        return;
    }
}

void TMeioPagamentoBaixa::RetiraDepositoCheque(int ContaAnterior) {
    temPonto_ = false;
    // Applies only when the settlement had an account before and has none now.
    if (ContaAnterior == 0 || Inteiro(Baixa, u"FK_CONTACORRENTE"_s) != 0) return;
    if (!HistoricoCheque || !HistoricoCheque->Active() || !Cheque || Cheque->IsEmpty()) return;
    if (EmEdicao(HistoricoCheque)) HistoricoCheque->Post();
    int deposito = 0;
    int depositos = 0;
    for (HistoricoCheque->First(); !HistoricoCheque->Eof(); HistoricoCheque->Next()) {
        const int status = HistoricoCheque->FieldByName(u"FK_STATUSCHEQUE")->AsInteger();
        if (status == 1) continue;
        // A status other than 1 or 8 means the cheque went further than its deposit, so its
        // history stays whole.
        if (status != 8) return;
        ++depositos;
        if (HistoricoCheque->FieldByName(u"FK_CONTACORRENTEDEPOSITO")->AsInteger() == ContaAnterior)
            deposito = HistoricoCheque->FieldByName(u"PK")->AsInteger();
    }
    // Exactly one deposit, made to the former account, may go. With ContaAnterior 5, rows of
    // status 1 and 8 (account 5) lose the second; two deposits, or one to account 7, stay.
    if (depositos != 1 || deposito == 0) return;
    // The first loop ended past the last row, so the deposit is looked up again by its key before
    // the delete.
    for (HistoricoCheque->First(); !HistoricoCheque->Eof(); HistoricoCheque->Next())
        if (HistoricoCheque->FieldByName(u"PK")->AsInteger() == deposito) {
            HistoricoCheque->Delete();
            break;
        }
    HistoricoCheque->First();
}
