/*
 * Builds the form that registers bank agencies, with two checks that run as the user leaves a
 * field. The first refuses an agency code already used in the same bank, and the second fills in
 * the address when the postal code was changed. For the second, eventFilter keeps the code found
 * on entering the field and SaiCep compares it with the one found on leaving. The list of states
 * comes from the shared data module and is attached before the dataset is opened for use.
 */
#include "masterdata/FCadAgencias.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesEditChar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/Field.h"

#include <QEvent>

using namespace Qt::StringLiterals;

TCadAgencias::TCadAgencias(QWidget* owner)
    : TCadastroBase(owner, u"CadAgencias"_s, u"Agências"_s, u"DmCadAgencias"_s, u"dspCadAgencias"_s) {
    DbLCBBanco = CriaLookupBancario(
        PanelDados,
        {u"DbLCBBanco"_s, u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s,
         u"B"_s, u"PK"_s, u"CODIGOBANCO"_s, u"DESCRICAO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s,
         u"Código;Descrição"_s},
        DataSource(), u"FK_BANCOS"_s);
    DbLCBBanco->SetMinimoParaSelect(3);
    // The bank is required because an agency code identifies an agency only together with its
    // bank, as the test in AgenciaValida shows.
    DbLCBBanco->Corvane()->Obrigatorio = true;
    DbLCBBanco->SetBotaoAdicional(true);
    // Opens the bank registration by name on the bank now chosen. The key returned goes back to
    // the lookup through pk, with 0 when there is no valid result.
    DbLCBBanco->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadBancos"_s, this, {cds()->FieldByName(u"FK_BANCOS")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    AdicionaCampo(u"Banco"_s, DbLCBBanco);

    TCamposCadastro c = Campos();
    // clang-format off
    DbECCodigoAgencia     = c.Campo<TCvDbEditChar>( u"DbECCodigoAgencia"_s,     {},             u"CODIGOAGENCIA"_s,     u"Agência"_s,  Obrigatorio);
    DbECDigitoVerificador = c.Campo<TCvDbEditChar>( u"DbECDigitoVerificador"_s, {},             u"DIGITOVERIFICADOR"_s, u"DV"_s);
    DbECNomeAgencia       = c.Campo<TCvDbEditChar>( u"DbECNomeAgencia"_s,       {},             u"NOMEAGENCIA"_s,       u"Nome"_s,     Obrigatorio);
    DbECCep               = c.Campo<TCvDbEditChar>( u"DbECCep"_s,               u"99999-999"_s, u"CEP"_s,               u"CEP"_s);
    DbECEndereco          = c.Campo<TCvDbEditChar>( u"DbECEndereco"_s,          {},             u"ENDERECO"_s,          u"Endereço"_s);
    DbECNumero            = c.Campo<TCvDbEditChar>( u"DbECNumero"_s,            {},             u"NUMERO"_s,            u"Número"_s);
    DbECBairro            = c.Campo<TCvDbEditChar>( u"DbECBairro"_s,            {},             u"BAIRRO"_s,            u"Bairro"_s);
    DbECCidade            = c.Campo<TCvDbEditChar>( u"DbECCidade"_s,            {},             u"CIDADE"_s,            u"Cidade"_s);
    // clang-format on
    DbECCodigoAgencia->SetMaxLength(10);
    DbECCodigoAgencia->SetCharCase(ecUpperCase);
    DbECDigitoVerificador->SetCharCase(ecUpperCase);
    DbECEndereco->SetMaxLength(60);
    DbECNumero->SetMaxLength(6);
    DbECNumero->SetCharCase(ecUpperCase);

    // the states of the application data module
    DbLCBEstado = new TCvDbLookupComboBox(PanelDados);
    DbLCBEstado->setObjectName(u"DbLCBEstado"_s);
    DbLCBEstado->SetKeyField(u"PK"_s);
    DbLCBEstado->SetKeyFieldDisplay(u"SIGLAESTADOS"_s);
    DbLCBEstado->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBEstado->ListField = u"SIGLAESTADOS;DESCRICAO"_s;
    DbLCBEstado->ListFieldDisplay = u"UF;Descrição"_s;
    DbLCBEstado->SetDataSource(DataSource());
    DbLCBEstado->SetDataField(u"FK_ESTADOS"_s);
    DbLCBEstado->SetBotaoAdicional(false);
    AdicionaCampo(u"Estado"_s, DbLCBEstado);

    // clang-format off
    DbECTelefone = c.Campo<TCvDbEditChar>( u"DbECTelefone"_s, {}, u"TELEFONE"_s, u"Telefone"_s);
    DbECFax      = c.Campo<TCvDbEditChar>( u"DbECFax"_s,      {}, u"FAX"_s,      u"Fax"_s);
    DbECEmail    = c.Campo<TCvDbEditChar>( u"DbECEmail"_s,    {}, u"EMAIL"_s,    u"E-mail"_s);
    DbECGerente  = c.Campo<TCvDbEditChar>( u"DbECGerente"_s,  {}, u"GERENTE"_s,  u"Gerente"_s);
    // clang-format on
    DbECEmail->SetCharCase(ecLowerCase);

    // leaving the number, the bank or the DV tests the agency within its bank
    const auto valida = [this](QObject*, bool& lValido) { lValido = AgenciaValida() && lValido; };
    // The same check serves several controls because the clash depends on the pair of code and
    // bank: changing either one can create it. AgenciaValida stands on the left of &&, so its
    // message appears even if an earlier check failed.
    DbECCodigoAgencia->SetOnValida(valida);
    DbLCBBanco->SetOnValida(valida);
    DbECDigitoVerificador->SetOnValida(valida);
    // The validity flag is left untouched, so a postal code that brings no address does not hold
    // the user in the field.
    DbECCep->SetOnValida([this](QObject*, bool&) { SaiCep(); });
    DbECCep->installEventFilter(this);

    ToolBar->SetCampoChave(DbECCodigoAgencia);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"CODIGOAGENCIA|Agência;NOMEAGENCIA|Nome;CODIGOBANCO|Código do Banco;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->Generator = u"G_AGENCIAS"_s;
    LigaImprimeLista(ToolBar, this, u"AbreSelRelatorioAgencias"_s);
    resize(600, 600);
}

void TCadAgencias::PreparaParametros() {
    // The base prepares its own parameters first. The states are then opened and lent to the
    // combo; they stay the property of the data module.
    TCadastroBase::PreparaParametros();
    if (DMLumetra) {
        DMLumetra->cdsEstados->Abre();
        DbLCBEstado->SetCDSExplicito(DMLumetra->cdsEstados);
    }
}

bool TCadAgencias::AgenciaValida() {
    // A record that is only being viewed is accepted without a query.
    if (!cds()->EmEdicao()) return true;
    // the code typed, before the field takes it
    const QString codigo = DbECCodigoAgencia->text();
    // The record's own key is excluded so that an agency does not clash with itself when edited.
    // For key 7 in bank 3 the condition reads "PK <> 7 and (FK_Bancos = 3)"; only integers are
    // placed in the text.
    const int banco = cds()->FieldByName(u"FK_BANCOS")->AsInteger();
    // the code is free text: it travels bound, and a code without digits is tested as well
    const QString condicao = u"PK <> %1 and (FK_Bancos = %2)"_s.arg(cds()->PegaPk()).arg(banco);
    if (ExisteRegistro(u"Agencias"_s, u"CodigoAgencia"_s, codigo, condicao, QString(), nullptr, true)) {
        MensagemComponente(u"Agência já existe, verifique os códigos da agência e banco"_s, 1, 2);
        return false;
    }
    return true;
}

bool TCadAgencias::eventFilter(QObject* Objeto, QEvent* Evento) {
    // The value is taken from the record on each entry to the field, and only with an open
    // dataset, since the field is read from it. The event is passed on to the base unchanged.
    if (Evento->type() == QEvent::FocusIn && Objeto == DbECCep && cds()->Active())
        cepAoEntrar_ = cds()->FieldByName(u"CEP")->AsString();
    return TCadastroBase::eventFilter(Objeto, Evento);
}

void TCadAgencias::SaiCep() {
    if (!cds()->EmEdicao()) return;
    const QString cep = DbECCep->text();
    // An unchanged code must not start the lookup, because it would replace an address the user
    // may have corrected by hand.
    if (cep == cepAoEntrar_) return;
    // The record may not have received the typed text yet, so it is stored before the address is
    // filled in. The test avoids a needless change to the field.
    if (cds()->FieldByName(u"CEP")->AsString() != cep) cds()->FieldByName(u"CEP")->SetAsString(cep);
    // From here on the new code counts as the known one, so leaving the field again without a
    // change does nothing.
    cepAoEntrar_ = cep;
    // The state goes through two functions because the record holds its key while the postal
    // lookup works with the letters: one reads the combo's text and the other sets the combo from
    // a text.
    PreencheEnderecoPorCep(cep, cds(), u"ENDERECO"_s, u"BAIRRO"_s, u"CIDADE"_s, QString(),
                           TTextoUF{[this] { return DbLCBEstado->GetAsTextSemLiterais(); },
                                    [this](const QString& uf) { DbLCBEstado->AtribuiTexto(uf); }});
}

int AbreCadAgencias(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadAgencias(Owner), Pk);
}
