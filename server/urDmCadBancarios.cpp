/*
 * Builds the data modules behind the bank registers: accounts with their wallets, beneficiaries,
 * cheque models, card administrators, and the CNAB layouts with the lists used to fill or settle
 * files. Each constructor sets its name, creates a transaction, hangs its queries on it and
 * publishes them through providers, with detail queries linked to their master instead of
 * published alone. The column texts at the top feed both the select list and the list of written
 * columns, so the two stay in step. Two paths go beyond a plain register: copying a cheque model
 * runs a stored procedure in its own transaction, and payable instalments have a hand-written
 * update with a status check on each row.
 */
#include "server/urDmCadBancarios.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/StoredProc.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/RemoteDataModule.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibCadastrosComum.h"
#include "server/LibDireitosForms.h"
#include "server/LibProvidersSessao.h"
#include "server/LibSqlTitulos.h"
#include "server/ProviderPacket.h"
#include "server/RegistroModulos.h"
#include "server/urDmCadastrosEntidades.h"

using namespace Qt::StringLiterals;

namespace {

// A table's columns written as one text, separated by spaces (PK first).
QStringList Nomes(const QString& texto) {
    // Skipping empty parts means that a doubled or trailing space in a list yields no empty column
    // name: "PK  CODIGO " still gives just PK and CODIGO.
    return texto.split(u' ', Qt::SkipEmptyParts);
}

// The adjacent literals are joined with nothing between them, so each piece but the last must end
// in a space. Without it, two names at a break, such as FK_BENEFICIARIOCONTACORRENTE and
// FK_MOEDAS, would fuse into one unknown column. The same holds for every list below that spans
// several lines.
const QString kContaCorrente = u"PK FK_EMPRESAS FK_TIPOCONTA FK_AGENCIAS FK_BENEFICIARIOCONTACORRENTE "
                               "FK_MOEDAS FK_TIPOCHAVEPIX CONTACORRENTE DIGITOVERIFICADOR QTDEDIASCREDITO "
                               "IDENTIFICACAOEMPRESA CONCILIACAOCONCLUIDA NUMEROULTIMOCHEQUE ATIVO "
                               "GERACODIGOLOTEREMESSA ULTIMOCODIGOLOTEREMESSA DIRREMESSACOBRANCA "
                               "DIRRETORNOCOBRANCA CHAVEPIX"_s;

// These are only columns stored in the table. The sequence number that the wallet query computes
// is added in its SQL and must stay out of this list, which is also used for writing.
const QString kCarteiras = u"PK FK_CONTACORRENTE FK_INSTRUCOESCNAB1 FK_INSTRUCOESCNAB2 FK_INSTRUCOESCNAB3 "
                           "FK_INSTRUCOESCNAB4 FK_CONFIGURACAOREMESSACNAB CODIGO NUMEROULTIMOBOLETO "
                           "DIASPARAPROTESTO GERANUMEROBOLETO FORMAEMISSAOBOLETO MENSAGEMBOLETO "
                           "PROTESTODIASUTEIS ATIVO DIASPARACREDITO USAQRCODE MODALIDADE"_s;

const QString kBeneficiario =
    u"PK CODIGO NOME CNPJ ENDERECO NUMERO COMPLEMENTO CIDADE BAIRRO CEP UF IDENTIFICACAO"_s;

const QString kModeloCheque =
    u"PK CODIGO DESCRICAO NUMEROLINHASCHEQUE QTDECOLUNASFORMULARIO POSICAO2COLUNA QTDELINHASAPULAR "
    "CHEQUESANTESDEPULARLINHAS TIPOIMPRESSAO SALTOLINHA LINHAVALORCHEQUE COLUNAVALORCHEQUE "
    "LINHAEXTENSO1 COLUNAEXTENSO1 TAMANHOEXTENSO1 LINHAEXTENSO2 COLUNAEXTENSO2 TAMANHOEXTENSO2 "
    "LINHAFAVORECIDO COLUNAFAVORECIDO LINHALOCALIDADEDATA COLUNALOCALIDADE COLUNADIA COLUNAMES "
    "COLUNAANO LINHABOMPARA COLUNABOMPARA COMPACTADO ANO4CASAS IMPRIMEVERSO LINHAVERSO COLUNAVERSO "
    "TAMANHODESCRICAOVERSO"_s;

const QString kAdmCartao =
    u"PK FK_CONTACORRENTE FK_ESTADOS FK_GRUPOEMPRESAS FK_EMPRESAS FK_CREDENCIADORACARTAO CODADMCARTAO "
    "NOME APELIDO ENDERECO BAIRRO CIDADE CEP TELEFONE CODIGOIDENTIFICACAO CARTAOCREDITO CARTAODEBITO "
    "QTDEDIASCREDITO QTDEDIASDEBITO PERCTAXADEBITO"_s;

// FK_ADMCARTAOCREDITO must stay in the list: it is the column that ties an instalment row to its
// card administrator.
const QString kParcelasAdm = u"PK FK_ADMCARTAOCREDITO NUMEROPARCELAS PERCTAXACREDITO"_s;

// The three remittance lists form a chain: an area carries the key of its layout and a field
// carries the key of its area. A field therefore reaches its layout only through the area.
const QString kConfigRemessa = u"PK CODIGO DESCRICAO PAGARRECEBER FORMULANOMEARQUIVO"_s;
const QString kAreaRemessa = u"PK FK_CONFIGURACAOREMESSACNAB FK_TIPOAREAARQUIVOCNAB LINHA FILTRO"_s;
const QString kCamposRemessa = u"PK FK_AREAREMESSACNAB ORDEM TAMANHO CAMPO TEXTOFIXO CALCULADO OBSERVACAO"_s;

// Most values are located by a line, a column and a length. The error code has a line and a length
// but no column here, because its columns are rows of ERROSRETORNOCNAB, so that one layout can
// have several.
const QString kConfigRetorno =
    u"PK CODIGO DESCRICAO MASCARADATA IDENTIFICADORDETAILVALOR IDENTIFICADORCOLUNA "
    "IDENTIFICADORHEADERVALOR IDENTIFICADORTRAILERVALOR CONTACORRENTECOLUNA CONTACORRENTETAMANHO "
    "DIFERENCIADORDETAILCOLUNA DIFERENCIADORDETAIL1VALOR DIFERENCIADORDETAIL2VALOR "
    "DOCUMENTOPARCELALINHA DOCUMENTOPARCELACOLUNA DOCUMENTOPARCELATAMANHO NUMERODOCUMENTOLINHA "
    "NUMERODOCUMENTOCOLUNA NUMERODOCUMENTOTAMANHO CODIGOOCORRENCIALINHA CODIGOOCORRENCIACOLUNA "
    "CODIGOERROLINHA CODIGOERROTAMANHO DATAOCORRENCIALINHA DATAOCORRENCIACOLUNA DATACREDITOLINHA "
    "DATACREDITOCOLUNA VALORABATIMENTOLINHA VALORABATIMENTOCOLUNA VALORABATIMENTOTAMANHO "
    "VALORDESCONTOLINHA VALORDESCONTOCOLUNA VALORDESCONTOTAMANHO VALORJUROSLINHA VALORJUROSCOLUNA "
    "VALORJUROSTAMANHO VALORMORALINHA VALORMORACOLUNA VALORMORATAMANHO VALORPAGOLINHA "
    "VALORPAGOCOLUNA VALORPAGOTAMANHO TARIFACOBRANCALINHA TARIFACOBRANCACOLUNA TARIFACOBRANCATAMANHO "
    "BAIXAPORDOCUMENTOPARCELA"_s;

const QString kOcorrencias = u"PK FK_TIPOOCORRENCIARETORNOCNAB FK_CONFIGURACAORETORNOCNAB CODIGO"_s;
const QString kErros = u"PK FK_CONFIGURACAORETORNOCNAB COLUNA"_s;

// The table's columns on the alias, separated by commas.
QString Lista(const QString& colunas, const QString& alias) {
    // The alias must be the one that the query's from clause gives the table. For example, "PK
    // CODIGO" with alias R gives R.PK and R.CODIGO.
    return ColunasCom(alias, Nomes(colunas));
}

// Runs the duplication of a cheque model: the client's execute names the model, the procedure
// writes the copy in the module's own transaction, committed here.
class TProviderDuplicaConfig : public TCvDataSetProvider {
public:
    TProviderDuplicaConfig(QString nome, TCvStoredProc* proc, TCvTransaction* transacao)
        : TCvDataSetProvider(std::move(nome), proc), proc_(proc), transacao_(transacao) {}

    // Takes the model's key from the parameters, checks the rights, then runs the procedure from
    // start to commit in one call. It returns no parameters, so the client gets no key of the copy
    // from here and learns of a failure through the exception.
    TRemoteParams Execute(const TRemoteParams& params, const QString& commandText) override {
        // This provider stands for one fixed procedure, so a command text is refused before
        // anything else is looked at.
        if (!commandText.isEmpty()) throw Exception(u"Este provedor não executa comandos SQL do cliente."_s);
        // A single parameter is taken as the model whatever its name; among several, only one
        // named IPKMODELO counts, in any letter case, and the last such one wins. With no match
        // the key stays 0.
        qint64 modelo = 0;
        for (const TRemoteParam& p : params)
            if (p.Name.compare(u"IPKMODELO"_s, Qt::CaseInsensitive) == 0 || params.size() == 1)
                modelo = p.Value.toLongLong();
        // the copy is a new model: the rights that a model saved through the form needs
        if (TSession* sessao = Sessao(); sessao && sessao->Autenticado && proc_->Database())
            ConfereDireitosPedidos(*proc_->Database(), *sessao, *this, true, false, false, nullptr);
        // The rights are checked before this block, so a refusal leaves the transaction untouched.
        try {
            // A transaction that is already active is reused. The commit below then ends that one
            // as well.
            if (!transacao_->Active()) transacao_->StartTransaction();
            // The module declares no parameters on the procedure when it creates it, so it is
            // prepared before IPKMODELO is looked up by name.
            proc_->PrepareProc();
            proc_->ProcParamByName(u"IPKMODELO").SetAsLargeInt(modelo);
            proc_->ExecProc();
            // The commit is inside the try block so that a database error raised by the commit
            // itself is also rolled back and translated.
            transacao_->Commit();
        } catch (const EDatabaseError& e) {
            // The error may come from starting the transaction, when there is nothing to roll
            // back, hence the test. After a failed procedure the rollback leaves the transaction
            // closed for the next call.
            if (transacao_->Active()) transacao_->Rollback();
            // The database error is turned into the remote form only after the rollback, so the
            // client hears of the failure once the work has been undone.
            throw ErroRemotoDoBanco(e);
        }
        return {};
    }
    // The description is written out here, so it can be given without preparing the procedure. The
    // name must stay the same as the one Execute looks for.
    TRemoteParams GetParams() override { return {{u"IPKMODELO"_s, TipoCampo::Integer, QVariant(), 1}}; }

private:
    // Borrowed, not owned: the module creates the procedure and its transaction and must keep both
    // alive as long as this provider is used.
    TCvStoredProc* proc_;
    // This must be the transaction that the procedure itself is attached to; otherwise Commit and
    // Rollback would not act on the rows the copy writes.
    TCvTransaction* transacao_;
};

} // namespace

// The account is the master, with its wallets and its accounting accounts as details. All of them
// share TrContaCorrente, so an account and what hangs from it are read and written in one
// transaction, and only the account has a provider.
TrDMCadContaCorrente::TrDMCadContaCorrente() {
    Name = u"DmCadContaCorrente"_s;
    TrContaCorrente = NovaTransacao(u"TrContaCorrente"_s);
    // A :PK of 0 lists every account of the company; another value narrows the list to that
    // account, still within the company. With :PK = 12 and :FK_EMPRESAS = 3, account 12 comes back
    // only if it belongs to company 3. The left joins keep accounts that have no branch, bank or
    // account type.
    QContaCorrente = NovaQuery(u"QContaCorrente"_s, TrContaCorrente,
                               u"select %1,\n"
                               "  A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO as NOMEBANCO,\n"
                               "  T.DESCRICAO as DESCRICAOTIPOCONTA\n"
                               "from CONTACORRENTE C\n"
                               "left join AGENCIAS A on A.PK = C.FK_AGENCIAS\n"
                               "left join BANCOS B on B.PK = A.FK_BANCOS\n"
                               "left join TIPOCONTABANCARIA T on T.PK = C.FK_TIPOCONTA\n"
                               "where (:PK = 0 or C.PK = :PK)\n"
                               "  and C.FK_EMPRESAS = :FK_EMPRESAS"_s.arg(Lista(kContaCorrente, u"C"_s)));
    // Only the table's own columns are named for writing. The joined ones, such as NOMEAGENCIA and
    // NOMEBANCO, belong to other tables and are there for display.
    AtualizaTabela(QContaCorrente, u"CONTACORRENTE"_s, Nomes(kContaCorrente));
    // The current boleto number of a wallet is the numbering sequence kept for it (kind 89, the
    // wallet's key as text); the form only shows it.
    QCarteiras =
        NovaQuery(u"QCarteiras"_s, TrContaCorrente,
                  u"select %1,\n"
                  "  (select max(S.SEQUENCIA) from CV_SEQUENCIA S\n"
                  "    where S.FK_TIPOCADASTRO = 89 and S.DIFERENCIADOR = cast(W.PK as varchar(40)))\n"
                  "    as SEQUENCIAATUALBOLETO\n"
                  "from CARTEIRASCONTACORRENTE W\n"
                  "where W.FK_CONTACORRENTE = :PK\n"
                  "order by W.CODIGO"_s.arg(Lista(kCarteiras, u"W"_s)));
    // SEQUENCIAATUALBOLETO is not among these columns because it is computed from CV_SEQUENCIA. It
    // is null for a wallet that has no sequence row yet, since max over no rows gives null.
    AtualizaTabela(QCarteiras, u"CARTEIRASCONTACORRENTE"_s, Nomes(kCarteiras));
    // The wallet query's :PK is the key of the account, not of a wallet: its where clause compares
    // it with FK_CONTACORRENTE.
    LigaDetalhe(QCarteiras, QContaCorrente, u"FK_CONTACORRENTE"_s);
    // A bank account's accounts are of kinds 4, 5 and 6.
    QContaContabil =
        cadastros::ContasContabeisDoDono(*this, TrContaCorrente, QContaCorrente, u"FK_CONTACORRENTE"_s, {4, 5, 6});
    // The owner column and the kinds are given twice, once to build the detail and once to check
    // what arrives through the provider. Change both calls together, or the detail and the check
    // would follow different kinds.
    cadastros::ConfereContasContabeis(NovoProvider(u"dspCadContaCorrente"_s, QContaCorrente), QContaContabil,
                                      u"FK_CONTACORRENTE"_s, {4, 5, 6});
}

// A register of one table with no details. Its column list has no company key, so the query
// filters by :PK alone, where 0 means all beneficiaries.
TRDMCadBeneficiarioContaCorrente::TRDMCadBeneficiarioContaCorrente() {
    Name = u"DMCadBeneficarioContaCorrente"_s;
    TrBeneficiario = NovaTransacao(u"TrBeneficiario"_s);
    QBeneficarioContaCorrente =
        NovaQuery(u"QBeneficarioContaCorrente"_s, TrBeneficiario,
                  u"select %1\nfrom BENEFICIARIOCONTACORRENTE B\nwhere (:PK = 0 or B.PK = :PK)"_s.arg(
                      Lista(kBeneficiario, u"B"_s)));
    AtualizaTabela(QBeneficarioContaCorrente, u"BENEFICIARIOCONTACORRENTE"_s, Nomes(kBeneficiario));
    NovoProvider(u"dspBeneficarioContaCorrente"_s, QBeneficarioContaCorrente);
}

// Holds two independent halves: the register of cheque models and the procedure that copies one.
// Each has its own transaction, so the commit or rollback of a copy does not end the one the
// register is using.
TrDMCadModeloCheque::TrDMCadModeloCheque() {
    Name = u"DmCadModeloCheque"_s;
    TrModeloCheque = NovaTransacao(u"TrModeloCheque"_s);
    // The text ends in "where", so CondicaoTipoSelect has to supply a complete condition on alias
    // M. It is joined on after arg has filled in the columns, which keeps its text out of the %1
    // replacement.
    QModeloCheque =
        NovaQuery(u"QModeloCheque"_s, TrModeloCheque,
                  u"select %1\nfrom CONFIGURACAOCHEQUE M\nwhere "_s.arg(Lista(kModeloCheque, u"M"_s)) +
                      CondicaoTipoSelect(u"M"_s, u"CONFIGURACAOCHEQUE"_s, u"CODIGO"_s));
    AtualizaTabela(QModeloCheque, u"CONFIGURACAOCHEQUE"_s, Nomes(kModeloCheque));
    NovoProvider(u"dspCadModeloCheque"_s, QModeloCheque);

    TrDuplicaConfig = NovaTransacao(u"TrDuplicaConfig"_s);
    // The module's component container is the parent and deletes the procedure, so there is no
    // delete here and the provider can hold a plain pointer.
    auto* sp = new TCvStoredProc(&Componentes());
    sp->setObjectName(u"SPDuplicaConfig"_s);
    sp->SetTransaction(TrDuplicaConfig);
    sp->SetStoredProcName(u"PROC_DUPLICAMODELOCHEQUE"_s);
    SPDuplicaConfig = sp;
    // This one is added directly because it needs its own Execute. It gets the same transaction
    // that was set on the procedure above.
    AddProvider(std::make_unique<TProviderDuplicaConfig>(u"dspDuplicaConfig"_s, sp, TrDuplicaConfig));
}

// The card administrator is the master, with its rates per number of instalments and its
// accounting accounts as details, all in TrAdmCartao. The arrangement is that of the bank account,
// with another owner column and other kinds.
TrDMCadAdmCartaoCredito::TrDMCadAdmCartaoCredito() {
    Name = u"DmCadAdmCartaoCredito"_s;
    TrAdmCartao = NovaTransacao(u"TrAdmCartao"_s);
    // Here the scope condition comes from EscopoEmpresaGrupo on alias A instead of a plain company
    // comparison, as the table carries both a company key and a company group key. SIGLAESTADOS
    // and CONTACORRENTE are joined for display and are not written.
    QAdmCartao = NovaQuery(u"QAdmCartao"_s, TrAdmCartao,
                           u"select %1,\n"
                           "  E.SIGLAESTADOS, C.CONTACORRENTE\n"
                           "from ADMCARTAOCREDITO A\n"
                           "left join ESTADOS E on E.PK = A.FK_ESTADOS\n"
                           "left join CONTACORRENTE C on C.PK = A.FK_CONTACORRENTE\n"
                           "where (:PK = 0 or A.PK = :PK)\n"
                           "  and "_s.arg(Lista(kAdmCartao, u"A"_s)) +
                               cadastros::EscopoEmpresaGrupo(u"A"_s));
    AtualizaTabela(QAdmCartao, u"ADMCARTAOCREDITO"_s, Nomes(kAdmCartao));
    QParcelasAdmCartaoCredito =
        NovaQuery(u"QParcelasAdmCartaoCredito"_s, TrAdmCartao,
                  u"select %1\nfrom PARCELASADMCARTAOCREDITO P\nwhere P.FK_ADMCARTAOCREDITO = :PK\n"
                  "order by P.NUMEROPARCELAS"_s.arg(Lista(kParcelasAdm, u"P"_s)));
    AtualizaTabela(QParcelasAdmCartaoCredito, u"PARCELASADMCARTAOCREDITO"_s, Nomes(kParcelasAdm));
    LigaDetalhe(QParcelasAdmCartaoCredito, QAdmCartao, u"FK_ADMCARTAOCREDITO"_s);
    // A card administrator's accounts are of kinds 2 and 3.
    QContaContabil =
        cadastros::ContasContabeisDoDono(*this, TrAdmCartao, QAdmCartao, u"FK_ADMCARTAOCREDITO"_s, {2, 3});
    // The kinds {2, 3} and the owner column must match those of the detail built just above.
    cadastros::ConfereContasContabeis(NovoProvider(u"dspCadAdmCartao"_s, QAdmCartao), QContaContabil,
                                      u"FK_ADMCARTAOCREDITO"_s, {2, 3});
}

// Serves the whole CNAB work from one transaction: the two layout trees that the user edits, the
// boletos and payable instalments that go into a remittance, the banks, and the receivable
// instalments that a return file settles. The layouts are ordinary registers; the lists that
// follow are searches with their own parameters, and of these only the payable instalments are
// given an update.
TRDMConfigArquivosCNAB::TRDMConfigArquivosCNAB() {
    Name = u"DMConfigArquivosCNAB"_s;
    TrConfigCNAB = NovaTransacao(u"TrConfigCNAB"_s);

    // Remittance layouts: the layout, its areas (kinds of line) and the fields of each area.
    QConfigRemessaCNAB =
        NovaQuery(u"QConfigRemessaCNAB"_s, TrConfigCNAB,
                  u"select %1\nfrom CONFIGURACAOREMESSACNAB R\nwhere (:PK = 0 or R.PK = :PK)"_s.arg(
                      Lista(kConfigRemessa, u"R"_s)));
    AtualizaTabela(QConfigRemessaCNAB, u"CONFIGURACAOREMESSACNAB"_s, Nomes(kConfigRemessa));
    QAreaRemessaCNAB =
        NovaQuery(u"QAreaRemessaCNAB"_s, TrConfigCNAB,
                  u"select %1\nfrom AREAREMESSACNAB A\nwhere A.FK_CONFIGURACAOREMESSACNAB = :PK\n"
                  "order by A.FK_TIPOAREAARQUIVOCNAB, A.LINHA"_s.arg(Lista(kAreaRemessa, u"A"_s)));
    AtualizaTabela(QAreaRemessaCNAB, u"AREAREMESSACNAB"_s, Nomes(kAreaRemessa));
    // First link of the chain: the areas' :PK is the layout's key.
    LigaDetalhe(QAreaRemessaCNAB, QConfigRemessaCNAB, u"FK_CONFIGURACAOREMESSACNAB"_s);
    // ORDEM gives the sequence of the fields within their area, so the rows must come back sorted
    // by it.
    QCamposRemessaCNAB = NovaQuery(u"QCamposRemessaCNAB"_s, TrConfigCNAB,
                                   u"select %1\nfrom CAMPOSREMESSACNAB F\nwhere F.FK_AREAREMESSACNAB = :PK\n"
                                   "order by F.ORDEM"_s.arg(Lista(kCamposRemessa, u"F"_s)));
    AtualizaTabela(QCamposRemessaCNAB, u"CAMPOSREMESSACNAB"_s, Nomes(kCamposRemessa));
    // The master here is the area, not the layout. For layout 2 with an area whose key is 15, the
    // fields read are those with FK_AREAREMESSACNAB = 15.
    LigaDetalhe(QCamposRemessaCNAB, QAreaRemessaCNAB, u"FK_AREAREMESSACNAB"_s);
    // Only the layout gets a provider; areas and fields are reached as its details.
    NovoProvider(u"dspConfigRemessaCNAB"_s, QConfigRemessaCNAB);

    // Return layouts with their occurrence codes and error columns.
    QConfigRetornoCNAB =
        NovaQuery(u"QConfigRetornoCNAB"_s, TrConfigCNAB,
                  u"select %1\nfrom CONFIGURACAORETORNOCNAB R\nwhere (:PK = 0 or R.PK = :PK)"_s.arg(
                      Lista(kConfigRetorno, u"R"_s)));
    AtualizaTabela(QConfigRetornoCNAB, u"CONFIGURACAORETORNOCNAB"_s, Nomes(kConfigRetorno));
    QOcorrenciasRetorno =
        NovaQuery(u"QOcorrenciasRetorno"_s, TrConfigCNAB,
                  u"select %1, T.DESCRICAO as TIPOOCORRENCIA\n"
                  "from OCORRENCIASRETORNOCNAB O\n"
                  "left join TIPOOCORRENCIARETORNOCNAB T on T.PK = O.FK_TIPOOCORRENCIARETORNOCNAB\n"
                  "where O.FK_CONFIGURACAORETORNOCNAB = :PK"_s.arg(Lista(kOcorrencias, u"O"_s)));
    // TIPOOCORRENCIA is a description from the joined table, so it is left out of the columns
    // written back.
    AtualizaTabela(QOcorrenciasRetorno, u"OCORRENCIASRETORNOCNAB"_s, Nomes(kOcorrencias));
    LigaDetalhe(QOcorrenciasRetorno, QConfigRetornoCNAB, u"FK_CONFIGURACAORETORNOCNAB"_s);
    QErrosRetorno =
        NovaQuery(u"QErrosRetorno"_s, TrConfigCNAB,
                  u"select %1\nfrom ERROSRETORNOCNAB X\nwhere X.FK_CONFIGURACAORETORNOCNAB = :PK\n"
                  "order by X.COLUNA"_s.arg(Lista(kErros, u"X"_s)));
    AtualizaTabela(QErrosRetorno, u"ERROSRETORNOCNAB"_s, Nomes(kErros));
    LigaDetalhe(QErrosRetorno, QConfigRetornoCNAB, u"FK_CONFIGURACAORETORNOCNAB"_s);
    NovoProvider(u"dspConfigRetornoCNAB"_s, QConfigRetornoCNAB);

    // The boletos to send in a remittance file, one row each, with the columns the layouts name
    // (the field list of the layout editor is read from these names).
    QDadosTitulos = NovaQuery(
        u"QDadosTitulos"_s, TrConfigCNAB,
        u"select E.NOME as NOMEEMPRESA, E.CNPJ as CNPJEMPRESA, E.CPF as CPFEMPRESA,\n"
        "  E.ENDERECO as ENDERECOEMPRESA, E.NUMERO as NUMEROEMPRESA, E.COMPLEMENTO as COMPLEMENTOEMPRESA,\n"
        "  E.BAIRRO as BAIRROBAIRRO, E.MUNICIPIO as MUNICIPIOEMPRESA, E.CEP as CEPEMPRESA,\n"
        "  UE.SIGLAESTADOS as UFEMPRESAS,\n"
        "  CF.MENSAGEMBOLETO,\n"
        "  W.CODIGO as CODIGOCARTEIRA, W.FORMAEMISSAOBOLETO, W.DIASPARAPROTESTO, W.USAQRCODE,\n"
        "  W.MODALIDADE as MODALIDADEINFORMADA,\n"
        "  B.PK, B.NOSSONUMERO, B.DIGITOVERIFICADOR as DIGITOBOLETO, B.NUMERODOCUMENTO, B.VALOR,\n"
        "  B.VALORABATIMENTO, B.EMISSAO as DATAEMISSAO, B.VENCIMENTO as DATAVENCIMENTO, B.PERCDESCONTO,\n"
        "  B.VALORDESCONTO, B.LIMITEDESCONTO, B.PERCMULTA, B.PERCMORA, B.INSTRUCOESADICIONAIS,\n"
        "  B.DATAMULTA, B.DATAMORA,\n"
        "  CL.PESSOAJURIDICA as PESSOAJURIDICACLIENTE, CL.CNPJ as CNPJCLIENTE, CL.CPF as CPFCLIENTE,\n"
        "  CL.NOME as NOMECLIENTE,\n"
        "  EC.ENDERECO as ENDERECOCOBRANCA, EC.NUMERO as NUMEROCOBRANCA, EC.COMPLEMENTO as "
        "COMPLEMENTOCOBRANCA,\n"
        "  EC.ENDERECOCOMPLETO as ENDERECOCOMPLETOCOBRANCA, EC.BAIRRO as BAIRROCOBRANCA,\n"
        "  EC.CIDADE as CIDADECOBRANCA, EC.CEP as CEPCOBRANCA, EC.SIGLAESTADO as SIGLAESTADOCOBRANCA,\n"
        "  (select first 1 I.ENDERECOINTERNET from ENTIDADESINTERNET I\n"
        "    where I.FK_ENTIDADES = B.FK_ENTIDADES and I.FINANCEIRO = 'S' order by I.PK) as EMAILCOBRANCA,\n"
        "  I1.CODIGO as CODIGOINSTRUCAO1, I2.CODIGO as CODIGOINSTRUCAO2, I3.CODIGO as CODIGOINSTRUCAO3,\n"
        "  I4.CODIGO as CODIGOINSTRUCAO4,\n"
        "  EM.SLISTAEMAILS as EMAILCOBRANCA,\n"
        "  NF.CHAVENFE, NF.CODIGONOTA, cast(null as varchar(5)) as CODSERIENOTA,\n"
        // a remittance dated before the boleto's latest history row would not become its status
        "  (select max(HB.DATA) from HISTORICOBOLETO HB where HB.FK_BOLETOS = B.PK) as DATAULTIMOHISTORICO\n"
        "from BOLETOS B\n"
        "join CARTEIRASCONTACORRENTE W on W.PK = B.FK_CARTEIRASCONTACORRENTE\n"
        "join EMPRESAS E on E.PK = B.FK_EMPRESAS\n"
        "left join ESTADOS UE on UE.PK = E.FK_ESTADOS\n"
        "left join CONFIGURACAOFINANCEIRO CF on CF.FK_EMPRESA = B.FK_EMPRESAS\n"
        "left join ENTIDADES CL on CL.PK = B.FK_ENTIDADES\n"
        "left join PROC_ENDERECOCOBRANCAENTIDADE(B.FK_ENTIDADES) EC on 1 = 1\n"
        "left join P_EMAILCOBRANCACLIENTE(B.FK_ENTIDADES) EM on 1 = 1\n"
        "left join INSTRUCOESCNAB I1 on I1.PK = B.FK_INSTRUCOESCNAB1\n"
        "left join INSTRUCOESCNAB I2 on I2.PK = B.FK_INSTRUCOESCNAB2\n"
        "left join INSTRUCOESCNAB I3 on I3.PK = B.FK_INSTRUCOESCNAB3\n"
        "left join INSTRUCOESCNAB I4 on I4.PK = B.FK_INSTRUCOESCNAB4\n"
        // The first outgoing invoice of the boleto's títulos (the invoices here carry no series).
        "left join NOTAFISCALSAIDA NF on NF.PK = (select first 1 TN.FK_NOTAFISCALSAIDA\n"
        "    from BOLETOPARCPAGARRECEBER BN\n"
        "    join PARCPAGARRECEBER PN on PN.PK = BN.FK_PARCPAGARRECEBER\n"
        "    join TITULOPAGARRECEBER TN on TN.PK = PN.FK_TITULOPAGARRECEBER\n"
        "    where BN.FK_BOLETOS = B.PK and TN.FK_NOTAFISCALSAIDA is not null\n"
        "    order by TN.FK_NOTAFISCALSAIDA)\n"
        "where B.FK_EMPRESAS = :iFK_Empresas\n"
        "  and ((:iFK_CarteirasContaCorrente <> 0 and B.FK_CARTEIRASCONTACORRENTE = "
        ":iFK_CarteirasContaCorrente)\n"
        "    or (:iFK_CarteirasContaCorrente = 0 and W.FK_CONTACORRENTE = :iFK_ContaCorrente))\n"
        "  and "_s +
            cadastros::LimiteData(u"B.EMISSAO"_s, u">="_s, u"dEmissaoInicial"_s) + u"\n  and "_s +
            cadastros::LimiteData(u"B.EMISSAO"_s, u"<="_s, u"dEmissaoFinal"_s) + u"\n  and "_s +
            cadastros::LimiteData(u"B.VENCIMENTO"_s, u">="_s, u"dVencInicial"_s) + u"\n  and "_s +
            cadastros::LimiteData(u"B.VENCIMENTO"_s, u"<="_s, u"dVencFinal"_s) +
            u"\n  and (select S.FK_STATUS from P_STATUSBOLETO(B.PK) S) in (1, 4)\n"
            "order by W.CODIGO, B.NOSSONUMERO"_s);
    // A wallet parameter of 0 means every wallet of the given account: wallet 0 with account 3
    // lists all of account 3, while wallet 7 lists wallet 7 alone and the account is not compared.
    // Only boletos whose current status is 1 or 4 are listed. The two procedures are joined with
    // "on 1 = 1" because their argument already ties them to the boleto, and the left join keeps
    // the boleto when they return nothing.
    auto& dados = NovoProvider(u"dspDadosTitulos"_s, QDadosTitulos);
    // Declares that this parameter is a key of CONTACORRENTE, a table that has a company column,
    // so the account can be held against the company.
    dados.ChaveComEmpresa(u"iFK_ContaCorrente"_s, u"CONTACORRENTE"_s);

    // Payable instalments for a payments remittance; the writer stores the payment identifier.
    qDadosTitulosPagar = NovaQuery(
        u"qDadosTitulosPagar"_s, TrConfigCNAB,
        u"select E.NOME as NOMEEMPRESA, E.CNPJ as CNPJEMPRESA, E.CPF as CPFEMPRESA, T.DATAEMISSAO,\n"
        "  P.PK, P.FK_TITULOPAGARRECEBER, P.FK_BANCOS, P.DOCUMENTOPARCELA, P.DATAVENCIMENTO,\n"
        "  P.DATAPREVISAO, P.DATAPRAZODESCONTO, P.PERCENTUALDESCONTO, P.DATAPRAZOMULTA,\n"
        "  P.PERCENTUALJUROS, P.PERCENTUALMULTA, P.VALORTOTAL as VALORTOTALPARCELA, P.CODIGOPAGAMENTO,\n"
        "  P.CODIGODEBARRAS, P.IDENTIFICADORPAGAMENTO,\n"
        "  F.PESSOAJURIDICA as PESSOAJURIDICAFORNECEDOR, F.CNPJ as CNPJFORNECEDOR, F.CPF as CPFFORNECEDOR,\n"
        "  F.NOME as NOMEFORNECEDOR\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "join EMPRESAS E on E.PK = T.FK_EMPRESAS\n"
        "left join ENTIDADES F on F.PK = T.FK_ENTIDADES\n"
        "where T.FK_EMPRESAS = :iFK_Empresas\n"
        "  and T.PAGARRECEBER = 'P'\n"
        "  and (select S.FK_STATUS from PROC_STATUSATUALPARCTITULO(P.PK) S) = 1\n"
        "  and "_s +
            cadastros::LimiteData(u"P.DATAPREVISAO"_s, u">="_s, u"dPrevisaoInicial"_s) + u"\n  and "_s +
            cadastros::LimiteData(u"P.DATAPREVISAO"_s, u"<="_s, u"dPrevisaoFinal"_s) + u"\n  and "_s +
            cadastros::LimiteData(u"P.DATAVENCIMENTO"_s, u">="_s, u"dVencInicial"_s) + u"\n  and "_s +
            cadastros::LimiteData(u"P.DATAVENCIMENTO"_s, u"<="_s, u"dVencFinal"_s) +
            u"\n  and (:sInclueIdentificados = 'S' or coalesce(P.IDENTIFICADORPAGAMENTO, '') = '')\n"
            "order by P.DATAVENCIMENTO, P.DOCUMENTOPARCELA"_s);
    // The writer stores the payment identifier and the payment data corrected in its edit panel,
    // only on instalments of the user's companies (the instalment's company is its título's).
    NovoUpdateSql(qDadosTitulosPagar, QString(),
                  u"update PARCPAGARRECEBER set IDENTIFICADORPAGAMENTO = :IDENTIFICADORPAGAMENTO,\n"
                  "  CODIGODEBARRAS = :CODIGODEBARRAS, CODIGOPAGAMENTO = :CODIGOPAGAMENTO,\n"
                  "  DATAPRAZODESCONTO = :DATAPRAZODESCONTO, DATAPRAZOMULTA = :DATAPRAZOMULTA,\n"
                  "  DATAPREVISAO = :DATAPREVISAO, DATAVENCIMENTO = :DATAVENCIMENTO,\n"
                  "  DOCUMENTOPARCELA = :DOCUMENTOPARCELA, FK_BANCOS = :FK_BANCOS,\n"
                  "  PERCENTUALDESCONTO = :PERCENTUALDESCONTO, PERCENTUALJUROS = :PERCENTUALJUROS,\n"
                  "  PERCENTUALMULTA = :PERCENTUALMULTA\n"
                  "where PK = :OLD_PK"_s,
                  QString());
    // The query behind it lists payable instalments whose status is 1. Unless sInclueIdentificados
    // is 'S', it leaves out those that already have a payment identifier; coalesce makes a null
    // and an empty identifier count alike as not having one.
    auto& pagar = NovoProvider(u"dspDadosTitulosPagar"_s, qDadosTitulosPagar);
    // The instalment table is tied to a company only through its título, so a select that makes
    // the join is given here, where a table name was enough for the account above.
    pagar.ChavesComEmpresa.push_back({u"PK"_s, u"select T.FK_EMPRESAS from PARCPAGARRECEBER P\n"
                                               "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
                                               "where P.PK = :PK"_s});
    // Only an instalment still open takes a payment identifier or a correction here: one settled,
    // cancelled or renegotiated at another station since the list was read would otherwise be
    // ordered to the bank and paid a second time.
    pagar.ValidaLinha = [](const TLinhaAplicada& l) {
        // Only rows of Tipo 1 are checked; the others return at once. The query and its database
        // are tested here because the lines below use both.
        if (l.Tipo != 1 || !l.Query || !l.Query->Database()) return;
        // The key as it was read, which is also what the update's :OLD_PK stands for, so the
        // status checked is that of the row to be written. Without a key there is nothing to look
        // up.
        const std::optional<qint64> pk = l.ChaveOriginal(u"PK");
        if (!pk) return;
        // The status is read in the transaction that writes the rows, so it also reflects changes
        // that transaction has already made.
        TCvTransaction* tr = l.Query->Transaction();
        // Keeps the transaction from being ended automatically when the small query below closes,
        // halfway through applying the rows. It is declared before q so that it is destroyed after
        // q and still holds while q goes away.
        const TSuspendeAutoStop semFim(tr);
        TCvQuery q;
        q.SetDatabase(l.Query->Database());
        q.SetTransaction(tr);
        // The left join returns the instalment even when the procedure gives no status, so a
        // missing status (null) can be told from a missing instalment (no row).
        q.SetSQL(u"select S.FK_STATUS, P.DOCUMENTOPARCELA from PARCPAGARRECEBER P\n"
                 "left join PROC_STATUSATUALPARCTITULO(P.PK) S on 1 = 1\n"
                 "where P.PK = :PK"_s);
        q.ParamByName(u"PK").SetAsLargeInt(*pk);
        q.Open();
        // Status 1 counts as open; 11, any other number or null does not. An instalment that is
        // not found also passes, since this test is only about the status of one that exists.
        const bool aberta = q.Eof() || (!q.Fields(0).IsNull() && q.Fields(0).AsInteger() == 1);
        // Read before Close, while the row is still available, because the message below needs the
        // document.
        const QString documento = q.Eof() ? QString() : q.Fields(1).AsString().trimmed();
        // Closed before the test, so the query is closed whether the row is accepted or refused.
        q.Close();
        if (!aberta)
            throw Exception(u"A parcela %1 não está mais em aberto: foi baixada, cancelada ou renegociada "
                            "depois da pesquisa. Pesquise novamente."_s.arg(documento));
    };

    // Takes no parameters and returns all banks. PK settles the order when two rows have the same
    // CODIGOBANCO.
    qBancos = NovaQuery(u"qBancos"_s, TrConfigCNAB,
                        u"select B.PK, B.CODIGOBANCO, B.DESCRICAO, B.NOMEREDUZIDO\n"
                        "from BANCOS B\n"
                        "order by B.CODIGOBANCO, B.PK"_s);
    // The list is only for choosing a bank, so it goes out through a read-only provider and no
    // table is named for writing.
    AddProvider(std::make_unique<TProviderSomenteLeitura>(u"dspBancos"_s, qBancos));

    // The open receivable instalment that a return-file line names, by its document or by the
    // título's number; a settled one (11) is never matched again.
    QTitulosABaixar = NovaQuery(
        u"QTitulosABaixar"_s, TrConfigCNAB,
        u"select P.PK, P.DOCUMENTOPARCELA, P.NUMERODOCUMENTO, P.VALOREMABERTOPARCELA, T.DESCRICAOHISTORICO,\n"
        "  T.FK_ENTIDADES, T.DATAEMISSAO, SA.FK_STATUS\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "%1\n"
        "where T.FK_EMPRESAS = :iFK_Empresa\n"
        "  and T.PAGARRECEBER = 'R'\n"
        "  and ((:sPorDocumentoParcela = 'S' and P.DOCUMENTOPARCELA = :sDocumentoParcela)\n"
        "    or (:sPorDocumentoParcela = 'N' and P.NUMERODOCUMENTO = :sNumeroDocumento))\n"
        "  and SA.FK_STATUS <> 11\n"
        "order by P.DATAVENCIMENTO, P.PK"_s.arg(JuncaoStatusAtual(u"P"_s)));
    // sPorDocumentoParcela chooses the column to match: 'S' compares DOCUMENTOPARCELA and ignores
    // the other parameter, 'N' compares NUMERODOCUMENTO, and any other value finds nothing.
    // Several instalments can share a number, so the earliest due comes first, then the lowest
    // key. The alias SA comes from JuncaoStatusAtual, and a null status fails the "<> 11" test
    // too, as any comparison with null does in SQL.
    AddProvider(std::make_unique<TProviderSomenteLeitura>(u"dspTitulosABaixar"_s, QTitulosABaixar));
}

// Ties each class name to a function that builds the module. Nothing is created here: every call
// of a function makes a new module with its own transactions and queries, and the unique_ptr hands
// it over to the caller. A new module of this group needs its line here to be found by name.
void RegistraModulosBancarios(TRegistroModulos& registro) {
    registro.Modulo(u"TrDMCadContaCorrente", [] { return std::make_unique<TrDMCadContaCorrente>(); });
    registro.Modulo(u"TRDMCadBeneficiarioContaCorrente",
                    [] { return std::make_unique<TRDMCadBeneficiarioContaCorrente>(); });
    registro.Modulo(u"TrDMCadModeloCheque", [] { return std::make_unique<TrDMCadModeloCheque>(); });
    registro.Modulo(u"TrDMCadAdmCartaoCredito", [] { return std::make_unique<TrDMCadAdmCartaoCredito>(); });
    registro.Modulo(u"TRDMConfigArquivosCNAB", [] { return std::make_unique<TRDMConfigArquivosCNAB>(); });
}
