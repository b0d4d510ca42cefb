/*
 * Builds the form for account beneficiaries: code, name, CNPJ, address, state and an
 * identification text, all bound to one record. Most fields come from the common field builder,
 * while the CNPJ and the state are set up by hand because they need settings of their own. The
 * state list is not queried by this form: it comes from a dataset shared through DMLumetra, which
 * is attached when the parameters are prepared.
 */
#include "masterdata/FCadBeneficiarioContaCorrente.h"

#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditCnpjCpf.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesEditChar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibDMLumetra.h"

using namespace Qt::StringLiterals;

TCadBeneficiarioContaCorrente::TCadBeneficiarioContaCorrente(QWidget* owner)
    : TCadastroBase(owner, u"CadBeneficiarioContaCorrente"_s, u"Beneficiário da Conta Corrente"_s,
                    u"DMCadBeneficarioContaCorrente"_s, u"dspBeneficarioContaCorrente"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s, u"999999"_s, u"CODIGO"_s, u"Código"_s);
    DbECNome   = c.Campo<TCvDbEditChar>( u"DbECNome"_s,   {},          u"NOME"_s,   u"Nome"_s, Obrigatorio);
    // clang-format on
    DbECNome->SetMaxLength(60);
    // a company's CNPJ only
    DbECCnpj = new TCvDbEditCnpjCpf(PanelDados);
    DbECCnpj->setObjectName(u"DbECCnpj"_s);
    DbECCnpj->SetDataSource(DataSource());
    DbECCnpj->SetDataFieldCnpj(u"CNPJ"_s);
    DbECCnpj->SetPermiteTroca(false);
    AdicionaCampo(u"CNPJ"_s, DbECCnpj);
    // clang-format off
    DbECCep           = c.Campo<TCvDbEditChar>( u"DbECCep"_s,           u"99999-999"_s, u"CEP"_s,           u"CEP"_s);
    DbECEndereco      = c.Campo<TCvDbEditChar>( u"DbECEndereco"_s,      {},             u"ENDERECO"_s,      u"Endereço"_s);
    DbECNumero        = c.Campo<TCvDbEditChar>( u"DbECNumero"_s,        {},             u"NUMERO"_s,        u"Número"_s);
    DbECComplemento   = c.Campo<TCvDbEditChar>( u"DbECComplemento"_s,   {},             u"COMPLEMENTO"_s,   u"Complemento"_s);
    DbECBairro        = c.Campo<TCvDbEditChar>( u"DbECBairro"_s,        {},             u"BAIRRO"_s,        u"Bairro"_s);
    DbECCidade        = c.Campo<TCvDbEditChar>( u"DbECCidade"_s,        {},             u"CIDADE"_s,        u"Cidade"_s);
    // clang-format on
    DbECEndereco->SetMaxLength(40);
    DbECNumero->SetMaxLength(6);
    DbECComplemento->SetMaxLength(20);
    DbECBairro->SetMaxLength(20);
    DbECCidade->SetMaxLength(20);
    // the state is stored as its abbreviation
    DbLCBUF = new TCvDbLookupComboBox(PanelDados);
    DbLCBUF->setObjectName(u"DbLCBUF"_s);
    // SIGLAESTADOS is the key, so choosing São Paulo puts "SP" in the UF column. No query is given
    // here; until PreparaParametros supplies the dataset, the lookup has no source of rows from
    // this class.
    DbLCBUF->SetKeyField(u"SIGLAESTADOS"_s);
    DbLCBUF->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBUF->ListField = u"SIGLAESTADOS;DESCRICAO"_s;
    DbLCBUF->ListFieldDisplay = u"UF;Descrição"_s;
    DbLCBUF->SetDataSource(DataSource());
    DbLCBUF->SetDataField(u"UF"_s);
    DbLCBUF->SetBotaoAdicional(false);
    AdicionaCampo(u"UF"_s, DbLCBUF);
    DbECIdentificacao = Campos().Campo<TCvDbEditChar>(u"DbECIdentificacao"_s, {}, u"IDENTIFICACAO"_s,
                                                      u"Identificação"_s, Obrigatorio);
    DbECIdentificacao->SetMaxLength(50);

    // the code names one beneficiary of all
    ValidaCodigoUnico(DbENCodigo, u"BeneficiarioContaCorrente"_s, u"Codigo"_s);
    // Goes with the parameter list below, which holds the key alone and no TipoSelect, unlike the
    // bank and cost centre forms.
    cds()->IgnoraTipoSelect = true;
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"PK"_s};
    ToolBar->CamposPesquisa = u"Codigo|Código;Nome|Nome;CNPJ|CNPJ;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->Generator = u"G_BENEFICIARIOCONTACORRENTE"_s;
    resize(600, 520);
}

// Runs the base preparation first, then opens the shared state list before handing it to the
// lookup. The dataset belongs to DMLumetra, so this form must not free it. Without DMLumetra the
// step is skipped and the form still works on its other fields.
void TCadBeneficiarioContaCorrente::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (DMLumetra) {
        DMLumetra->cdsEstados->Abre();
        DbLCBUF->SetCDSExplicito(DMLumetra->cdsEstados);
    }
}

int AbreCadBeneficiarioContaCorrente(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadBeneficiarioContaCorrente(Owner), Pk);
}
