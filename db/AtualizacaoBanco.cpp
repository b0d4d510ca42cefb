/*
 * Brings an existing Firebird database up to date by running, in list order, the steps of kPassos
 * it lacks. A step counts as done when CV_ATUALIZACOES holds its name or, in a database without
 * record, when its mark is found. AtualizaBancoDados tests the tables, the other connections and
 * the rows to put right by hand before it changes anything, then tests connections and rows again
 * before each step, runs it and records it. ScriptPassosAtualizacao writes the same record for a
 * new database. Refusals are thrown as EAtualizacaoRecusada, with a text that tells the user what
 * to do.
 */
#include "db/AtualizacaoBanco.h"

#include "db/CriaBancoDados.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------------
// How an older database shows a step it ran by hand.

constexpr MarcaPasso Tabela(const char* t) { return {MarcaPasso::Tipo::Tabela, t}; }
// The table goes in the mark's object and the column in its second name, as MarcaPresente binds
// them to :P1 and :P2. Names are compared with what Firebird stores, which is capitals for
// identifiers created without quotes, so they are written in capitals here.
constexpr MarcaPasso Coluna(const char* t, const char* c) { return {MarcaPasso::Tipo::Coluna, t, c}; }
// Asks for at least n characters, so a wider column also counts as done.
// CREDITOSENTIDADES.IDLCTOBANCO shows why: at 30 characters only step 036 is recognised, at 255
// both 036 and 041 are.
constexpr MarcaPasso Largura(const char* t, const char* c, int n) { return {MarcaPasso::Tipo::LarguraColuna, t, c, n}; }
// Tells that a procedure of this name exists, not what its body holds. A step that only rewrites a
// procedure already there cannot be recognised by it and needs another mark or PodeRodarDeNovo.
constexpr MarcaPasso Procedimento(const char* p) { return {MarcaPasso::Tipo::Procedimento, p}; }
// Existence by name alone: whether the trigger is active, and on which table it stands, is not
// read.
constexpr MarcaPasso Gatilho(const char* g) { return {MarcaPasso::Tipo::Gatilho, g}; }
// For an index with a name of its own, sought in RDB$INDICES. Whether it is unique or active is
// not read.
constexpr MarcaPasso Indice(const char* i) { return {MarcaPasso::Tipo::Indice, i}; }
// For a named table constraint, sought in RDB$RELATION_CONSTRAINTS. A plain unique index is not
// listed there and needs Indice, as UQ_BOLETOS_NOSSONUMERO of step 022 does in spite of its
// prefix.
constexpr MarcaPasso Restricao(const char* r) { return {MarcaPasso::Tipo::Restricao, r}; }
// Only the generator's existence counts; its current value is not looked at.
constexpr MarcaPasso Gerador(const char* g) { return {MarcaPasso::Tipo::Gerador, g}; }
// Any right of the reading user on the object counts, since the query does not read the kind of
// privilege. It serves steps such as 042 and 044, recognised by a grant on a procedure.
constexpr MarcaPasso DireitoLeitor(const char* objeto) { return {MarcaPasso::Tipo::DireitoLeitor, objeto}; }
// Here the text is a whole query and not an object's name: MarcaPresente runs it as it stands and
// takes the first column of its first row. Above 0 the step is done, so the query has to be a
// count that only the step's rows can raise.
constexpr MarcaPasso Linhas(const char* contagem) { return {MarcaPasso::Tipo::Linhas, contagem}; }
// Its scripts can be run again: a database without record runs it.
constexpr MarcaPasso PodeRodarDeNovo() { return {}; }

// ---------------------------------------------------------------------------------------------
// What must be put right before a step: the rows its new keys would refuse. A unique key of
// several columns lets a row with any of them empty pass, so those rows are left out here too.

const VerificacaoPasso ChequesEmitidosRepetidos{
    "cheques emitidos com o mesmo número na mesma conta (conta, número, vezes); são documentos reais "
    "e não são renumerados: corrija o número de cada um",
    "select FK_CONTACORRENTE, NUMEROCHEQUE, count(*) from COPIACHEQUE "
    "where FK_CONTACORRENTE is not null and NUMEROCHEQUE is not null group by 1, 2 having count(*) > 1"};

// The columns come in the order the description names them between brackets, because
// LinhasEncontradas prints values without headings. "5, 1, 2, 3" reads as code 5, company 1, group
// 2, found three times. A change to the select has to be matched in the description, here and in
// the other checks.
const VerificacaoPasso CondicoesRepetidas{
    "condições de pagamento com o mesmo código na mesma empresa ou grupo (código, empresa, grupo, vezes)",
    "select CODIGO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from CONDICAOPAGAMENTO "
    "where CODIGO is not null and FK_EMPRESAS is not null and FK_GRUPOEMPRESAS is not null "
    "group by 1, 2, 3 having count(*) > 1"};
// Company and group play no part: a code is compared over the whole table. Step 011 runs this
// together with CondicoesRepetidas and TiposCobrancaRepetidos, so one refusal can show what the
// three find.
const VerificacaoPasso TiposDocumentoRepetidos{
    "tipos de documento com o mesmo código (código, vezes)",
    "select CODIGO, count(*) from TIPODOCUMENTO where CODIGO is not null group by 1 having count(*) > 1"};
// Rows without code are filtered out first, as GROUP BY would otherwise gather them into one group
// and report them as a repeated code.
const VerificacaoPasso TiposCobrancaRepetidos{
    "tipos de cobrança com o mesmo código (código, vezes)",
    "select CODIGO, count(*) from TIPOCOBRANCA where CODIGO is not null group by 1 having count(*) > 1"};

// The unique index of sql/112 reads an empty company or wallet as 0: grouped alike here.
const VerificacaoPasso NossosNumerosRepetidos{
    "nossos números repetidos na mesma carteira (empresa, carteira, nosso número, vezes)",
    "select FK_EMPRESAS, FK_CARTEIRASCONTACORRENTE, trim(NOSSONUMERO), count(*) from BOLETOS "
    "where trim(coalesce(NOSSONUMERO, '')) not in ('', '0') group by 1, 2, 3 having count(*) > 1"};

// Run before step 026, whose mark is UQ_ORDEMPAGAMENTO_TITULO. Orders without título are filtered
// out; grouped, they would look like many orders of one título.
const VerificacaoPasso TitulosComDuasOrdens{
    "títulos com mais de uma ordem de pagamento (título, ordens)",
    "select FK_TITULOPAGARRECEBER, count(*) from ORDEMPAGAMENTO where FK_TITULOPAGARRECEBER is not null "
    "group by 1 having count(*) > 1"};
// The second check of step 026. Pendencias runs it even when TitulosComDuasOrdens has found rows,
// so the user gets both lists in one message.
const VerificacaoPasso ModelosDespesaRepetidos{
    "modelos de despesa fixa com o mesmo código na mesma empresa (código, empresa, vezes)",
    "select CODIGO, FK_EMPRESAS, count(*) from DESPESASFIXAS where CODIGO is not null and FK_EMPRESAS is not null "
    "group by 1, 2 having count(*) > 1"};

// Only fields with CRIA = 'S' are looked at. The name, trimmed, needs up to 28 characters, a
// letter first, then letters, digits or underscores. The underscore is a wildcard in SIMILAR TO,
// so those after the first character are turned into X before the comparison: VALOR_1 is tested as
// VALORX1 and passes, while _VALOR and 1VALOR are listed. The size is tested for type 1 alone and
// must lie from 1 to 32765.
const VerificacaoPasso CamposMDInvalidos{
    "campos definidos pelo usuário em uso com nome que não é um identificador ou tamanho de texto inválido "
    "(finalidade, código, nome, tipo, tamanho)",
    "select FK_FINALIDADECAMPOSMD, CODIGO, NOMECAMPO, FK_TIPOCAMPO, TAMANHOCARACTER from CAMPOSMD "
    "where CRIA = 'S' and (NOMECAMPO is null or char_length(trim(NOMECAMPO)) > 28 "
    "or substring(trim(NOMECAMPO) from 1 for 1) || replace(substring(trim(NOMECAMPO) from 2), '_', 'X') not similar to '[ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz][ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789]*' "
    "or (FK_TIPOCAMPO = 1 and (TAMANHOCARACTER is null or TAMANHOCARACTER < 1 or TAMANHOCARACTER > 32765)))"};
// Takes the number as stored and does not look at the entity. Steps 067 and 136 check the same
// table again with the entity in the key and the number in capitals without blanks, so "NE 10" and
// "NE10" pass here and can still be listed there.
const VerificacaoPasso NotasEmpenhoRepetidas{
    "notas de empenho com o mesmo número na mesma empresa e livro (empresa, livro, número, vezes)",
    "select FK_EMPRESAS, PAGARRECEBER, CODIGO, count(*) from NOTAEMPENHO "
    "where FK_EMPRESAS is not null and PAGARRECEBER is not null and CODIGO is not null "
    "group by 1, 2, 3 having count(*) > 1"};

// A cheque deposited (returned, cleared...) twice by two stations: the extra occurrence and its
// movement are deleted by hand, never by the upgrade.
const VerificacaoPasso ChequesOcorrenciaRepetida{
    "cheques recebidos com uma ocorrência única registrada mais de uma vez (cheque, status, vezes)",
    "select FK_CONTROLECHEQUE, iif(FK_STATUSCHEQUE in (16, 17, 18, 19), 'final', cast(FK_STATUSCHEQUE as varchar(11))), count(*) "
    "from HISTORICOCHEQUE where FK_STATUSCHEQUE in (1, 4, 5, 8, 9, 10, 11, 16, 17, 18, 19) "
    "group by 1, 2 having count(*) > 1"};

// A seller added twice to one título (two stations at once): the extra row is deleted by hand, as
// each row's commission is paid.
const VerificacaoPasso VendedoresRepetidosNoTitulo{
    "títulos com o mesmo vendedor mais de uma vez (título, vendedor, vezes)",
    "select FK_TITULOPAGARRECEBER, FK_VENDEDOR, count(*) from VENDEDORNOTAFISCAL "
    "where FK_TITULOPAGARRECEBER is not null and FK_VENDEDOR is not null group by 1, 2 having count(*) > 1"};
// The unique index of sql/214 compares the trimmed identifier and reads a missing company as 0.
const VerificacaoPasso IdentificadoresDespesasFixasRepetidos{
    "despesas fixas da mesma empresa com o mesmo identificador (empresa, identificador, código); altere ou "
    "apague o identificador das que não devem tê-lo",
    "select coalesce(FK_EMPRESAS, 0), trim(IDENTIFICADOR), CODIGO from DESPESASFIXAS D "
    "where trim(IDENTIFICADOR) <> '' and exists (select 1 from DESPESASFIXAS X where X.PK <> D.PK "
    "and coalesce(X.FK_EMPRESAS, 0) = coalesce(D.FK_EMPRESAS, 0) and trim(X.IDENTIFICADOR) = trim(D.IDENTIFICADOR)) "
    "order by 1, 2, 3"};
// The unique index of sql/193 reads a missing document type as 0: grouped alike here.
const VerificacaoPasso DocumentosPagarRepetidos{
    "títulos a pagar com o mesmo documento do mesmo fornecedor e tipo de documento na mesma empresa "
    "(empresa, fornecedor, tipo de documento, documento, vezes); corrija o documento de um deles ou exclua o "
    "que foi lançado em dobro",
    "select FK_EMPRESAS, FK_ENTIDADES, coalesce(FK_TIPODOCUMENTO, 0), trim(DOCUMENTO), count(*) "
    "from TITULOPAGARRECEBER where PAGARRECEBER = 'P' and FK_EMPRESAS is not null and FK_ENTIDADES is not null "
    "and trim(coalesce(DOCUMENTO, '')) <> '' group by 1, 2, 3, 4 having count(*) > 1"};
// A statement line that two stations both created or associated: the extra movement is put right
// by hand, never by the upgrade.
const VerificacaoPasso MovimentosMesmaLinhaExtrato{
    "linhas do extrato bancário conciliadas com mais de um lançamento da conta (conta, identificador, vezes)",
    "select FK_CONTACORRENTE, trim(IDLCTOBANCO), count(*) from MOVTOCONTACORRENTE "
    "where FK_CONTACORRENTE is not null and trim(coalesce(IDLCTOBANCO, '')) <> '' "
    "group by 1, 2 having count(*) > 1"};

// A cheque deposited and presented again with no return between them (its money credited twice):
// its history is put right by hand, never by the upgrade.
const VerificacaoPasso ChequesCreditadosDuasVezes{
    "cheques recebidos depositados e reapresentados sem devolução entre eles (cheque, ocorrência)",
    "select C.FK_CONTROLECHEQUE, C.PK from HISTORICOCHEQUE C where C.FK_STATUSCHEQUE in (8, 10) and exists ("
    "select 1 from HISTORICOCHEQUE A where A.FK_CONTROLECHEQUE = C.FK_CONTROLECHEQUE "
    "and A.FK_STATUSCHEQUE in (8, 10) "
    "and (A.DATAOCORRENCIA < C.DATAOCORRENCIA or (A.DATAOCORRENCIA = C.DATAOCORRENCIA and A.PK < C.PK)) "
    "and not exists (select 1 from HISTORICOCHEQUE D where D.FK_CONTROLECHEQUE = C.FK_CONTROLECHEQUE "
    "and D.FK_STATUSCHEQUE in (9, 11) "
    "and (D.DATAOCORRENCIA > A.DATAOCORRENCIA or (D.DATAOCORRENCIA = A.DATAOCORRENCIA and D.PK > A.PK)) "
    "and (D.DATAOCORRENCIA < C.DATAOCORRENCIA or (D.DATAOCORRENCIA = C.DATAOCORRENCIA and D.PK < C.PK)))) "
    "order by 1, 2"};

// Batches without company or without code are not compared. One code in two companies makes two
// groups of one row, and is accepted.
const VerificacaoPasso LotesDescontoRepetidos{
    "lotes de desconto de duplicatas com o mesmo código na mesma empresa (empresa, código, vezes)",
    "select FK_EMPRESAS, CODIGO, count(*) from DESCONTODUPLICATAS where FK_EMPRESAS is not null and CODIGO is not null "
    "group by 1, 2 having count(*) > 1"};

// Prints the rows with their PK instead of a count, because the user has to choose which one to
// delete: a company with two rows gives two lines. Rows without company are not listed, as an
// empty value never matches the IN.
const VerificacaoPasso ContasIntegracaoRepetidas{
    "empresas com mais de uma linha de contas sintéticas da integração contábil (empresa, linha); apague a "
    "que não é a da empresa",
    "select FK_EMPRESAS, PK from CONTASINTEGRACAOCONTABIL where FK_EMPRESAS in "
    "(select FK_EMPRESAS from CONTASINTEGRACAOCONTABIL group by FK_EMPRESAS having count(*) > 1) order by 1, 2"};

// Accounting export layouts with two areas of one kind (two stations adding the same kind): the
// user deletes the area the layout should not have, never the upgrade.
const VerificacaoPasso AreasLayoutContabilRepetidas{
    "configurações de exportação contábil com duas áreas do mesmo tipo (configuração, tipo de área, área); "
    "apague a área que a configuração não deve ter",
    "select A.FK_CONFIGLANCAMENTOCONTABIL, A.FK_TIPOAREALANCAMENTOCONTABIL, A.PK from AREALANCAMENTOCONTABIL A "
    "where exists (select 1 from AREALANCAMENTOCONTABIL B where B.FK_CONFIGLANCAMENTOCONTABIL = "
    "A.FK_CONFIGLANCAMENTOCONTABIL and B.FK_TIPOAREALANCAMENTOCONTABIL = A.FK_TIPOAREALANCAMENTOCONTABIL "
    "and B.PK <> A.PK) order by 1, 2, 3"};

// Instalments with two occurrences out of payment (renegotiated, cancelled, lost: two stations at
// once, or a packet sent without the form): the user removes the one the instalment should not
// have, never the upgrade.
const VerificacaoPasso ParcelasComDuasOcorrenciasFinais{
    "parcelas com mais de uma ocorrência de renegociação, cancelamento ou perda (parcela, documento, "
    "ocorrência, status, data); exclua pelo histórico da parcela a que ela não deve ter",
    "select H.FK_PARCPAGARRECEBER, trim(coalesce(P.DOCUMENTOPARCELA, '')), H.PK, H.FK_STATUSPARCPAGARRECEBER, "
    "H.DATA from HISTORICOPARCPAGARRECEBER H left join PARCPAGARRECEBER P on P.PK = H.FK_PARCPAGARRECEBER "
    "where H.FK_STATUSPARCPAGARRECEBER in (7, 8, 9) and exists (select 1 from HISTORICOPARCPAGARRECEBER X "
    "where X.FK_PARCPAGARRECEBER = H.FK_PARCPAGARRECEBER and X.FK_STATUSPARCPAGARRECEBER in (7, 8, 9) "
    "and X.PK <> H.PK) order by 1, 3"};
// Printed-form layouts of one company, purpose and kind that share a code (two stations that both
// saved it): the user gives one of them another code, never the upgrade.
const VerificacaoPasso CodigosFormulariosRepetidos{
    "configurações de formulário com o mesmo código na mesma empresa, finalidade e tipo (empresa, "
    "finalidade, gráfico, código, chave); dê outro código a uma delas",
    "select coalesce(C.FK_EMPRESAS, 0), coalesce(C.FK_FINALIDADEFORMULARIO, 0), coalesce(C.GRAFICO, 'N'), "
    "C.CODIGO, C.PK from CONFIGURACAOFORMULARIOS C where C.CODIGO is not null and exists (select 1 from "
    "CONFIGURACAOFORMULARIOS D where D.CODIGO = C.CODIGO and coalesce(D.FK_EMPRESAS, 0) = "
    "coalesce(C.FK_EMPRESAS, 0) and coalesce(D.FK_FINALIDADEFORMULARIO, 0) = coalesce(C.FK_FINALIDADEFORMULARIO, "
    "0) and coalesce(D.GRAFICO, 'N') = coalesce(C.GRAFICO, 'N') and D.PK <> C.PK) order by 1, 2, 3, 4, 5"};

// Printed-form layouts given two loop areas of one kind (two stations adding it at once): the user
// deletes the area the layout should not have (its fields and filters go with it), never the upgrade.
const VerificacaoPasso AreasFormulariosRepetidas{
    "configurações de formulário com duas áreas do mesmo tipo de loop (configuração, tipo de loop, área); "
    "apague a área que a configuração não deve ter",
    "select A.FK_CONFIGURACAOFORMULARIOS, A.FK_TIPOLOOP, A.PK from LOOPFORMULARIOS A where exists (select 1 "
    "from LOOPFORMULARIOS B where B.FK_CONFIGURACAOFORMULARIOS = A.FK_CONFIGURACAOFORMULARIOS and "
    "B.FK_TIPOLOOP = A.FK_TIPOLOOP and B.PK <> A.PK) order by 1, 2, 3"};

// Printer types that share a driver name in other capitals (two stations that both defined the
// driver): the user renames or deletes the extra one, never the upgrade.
const VerificacaoPasso TiposImpressoraRepetidos{
    "tipos de impressora com o mesmo nome, sem distinguir maiúsculas (nome, código, chave); renomeie ou apague "
    "o que as impressoras não devem usar",
    "select upper(NOME), CODIGO, PK from TIPOIMPRESSORA where upper(NOME) in "
    "(select upper(NOME) from TIPOIMPRESSORA where NOME is not null group by 1 having count(*) > 1) order by 1, 2, 3"};

// Fee lines of a card administrator with the same instalment count (two stations that both added
// it): the user deletes or changes the one the sales should not use, never the upgrade.
const VerificacaoPasso FaixasTaxaCartaoRepetidas{
    "linhas de taxa de administradora de cartões com a mesma quantidade de parcelas (administradora, até "
    "parcelas, % taxa, chave); apague ou altere a que as vendas não devem usar",
    "select A.CODADMCARTAO, P.NUMEROPARCELAS, P.PERCTAXACREDITO, P.PK from PARCELASADMCARTAOCREDITO P "
    "join ADMCARTAOCREDITO A on A.PK = P.FK_ADMCARTAOCREDITO where exists (select 1 from PARCELASADMCARTAOCREDITO "
    "Q where Q.FK_ADMCARTAOCREDITO = P.FK_ADMCARTAOCREDITO and Q.NUMEROPARCELAS = P.NUMEROPARCELAS and Q.PK <> "
    "P.PK) order by 1, 2, 4"};

// Analytic accounting accounts of one owner repeated for a company and kind (two stations that both
// gave it the account): the user deletes the one the export should not use, never the upgrade.
const VerificacaoPasso ContasAnaliticasRepetidas{
    "contas contábeis analíticas repetidas para a mesma empresa, tipo e dono (empresa, tipo, histórico, conta "
    "corrente, administradora, entidade, conta, chave); apague a que a integração contábil não deve usar",
    "select C.FK_EMPRESAS, C.FK_TIPOCONTACONTABIL, C.FK_HISTORICO, C.FK_CONTACORRENTE, C.FK_ADMCARTAOCREDITO, "
    "C.FK_ENTIDADES, C.CONTA, C.PK from CONTACONTABILANALITICA C where C.FK_EMPRESAS is not null and "
    "C.FK_TIPOCONTACONTABIL is not null and exists (select 1 from CONTACONTABILANALITICA D where D.PK <> C.PK "
    "and D.FK_EMPRESAS = C.FK_EMPRESAS and D.FK_TIPOCONTACONTABIL = C.FK_TIPOCONTACONTABIL and "
    "coalesce(D.FK_HISTORICO, 0) = coalesce(C.FK_HISTORICO, 0) and coalesce(D.FK_CONTACORRENTE, 0) = "
    "coalesce(C.FK_CONTACORRENTE, 0) and coalesce(D.FK_ADMCARTAOCREDITO, 0) = coalesce(C.FK_ADMCARTAOCREDITO, 0) "
    "and coalesce(D.FK_ENTIDADES, 0) = coalesce(C.FK_ENTIDADES, 0)) order by 1, 2, 3, 4, 5, 6, 8"};

// Values typed with the wrong sign (or a discount of more than what it discounts) before the
// database refused them: each is put right by hand, as the document shows it, never by the upgrade.
const VerificacaoPasso MovimentosNegativos{
    "lançamentos bancários de valor negativo (empresa, lançamento, conta, D/C, valor)",
    "select FK_EMPRESAS, LANCAMENTO, FK_CONTACORRENTE, DEBITOCREDITO, VALOR from MOVTOCONTACORRENTE where VALOR < 0"};
// An empty value is not below zero and passes this check; ChequesEmitidosSemConteudo, before step
// 083, is the one that looks for it. Bank movements, received cheques and card sales are split
// between the two steps in the same way.
const VerificacaoPasso ChequesEmitidosNegativos{
    "cheques emitidos de valor negativo (conta, número, valor)",
    "select FK_CONTACORRENTE, NUMEROCHEQUE, VALOR from COPIACHEQUE where VALOR < 0"};
// The company and the entry are printed beside the cheque so that the user can find it in the
// register; only VALOR decides whether the row is listed.
const VerificacaoPasso ChequesRecebidosNegativos{
    "cheques recebidos de valor negativo (empresa, lançamento, cheque, valor)",
    "select FK_EMPRESAS, LANCAMENTO, CHEQUE, VALOR from CONTROLECHEQUE where VALOR < 0"};
// Tests the total paid of the settlement. The amounts of the instalments settled by it are tested
// row by row in ParcelasPagasNegativas, so a negative line inside a positive total is still found.
const VerificacaoPasso BaixasNegativas{
    "baixas de valor pago negativo (empresa, número da baixa, valor pago)",
    "select FK_EMPRESAS, NUMEROBAIXA, VALORPAGOBAIXA from BAIXAPAGARRECEBER where VALORPAGOBAIXA < 0"};
// One bad column is enough to list the row, and an empty column neither lists it nor hides
// another, since an unknown term of an OR leaves a true one standing. Only the discount has an
// upper bound: 100 passes and 100.01 is listed, while interest of 120 passes.
const VerificacaoPasso ParcelasPagasNegativas{
    "parcelas baixadas com valor ou percentual negativo, ou desconto acima de 100% (baixa, parcela, valor pago, "
    "juros, mora, desconto, abatimentos, % juros, % mora, % desconto)",
    "select FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, VALORBAIXA, VALORJUROS, VALORMORA, VALORDESCONTO, "
    "VALORABATIMENTOS, PERCENTUALJUROS, PERCENTUALMORA, PERCENTUALDESCONTO from PARCELASPAGASBAIXA "
    "where VALORBAIXA < 0 or VALORJUROS < 0 or VALORMORA < 0 or VALORDESCONTO < 0 or VALORABATIMENTOS < 0 "
    "or PERCENTUALJUROS < 0 or PERCENTUALMORA < 0 or PERCENTUALDESCONTO < 0 or PERCENTUALDESCONTO > 100"};
// Each column is judged alone. An amount of 100 with an allowance of 150 has no negative column
// and passes here; it is ParcelasTotalNegativo, before step 067, that reads the instalment's
// total. As in the settled instalments, only the discount percentage is limited to 100.
const VerificacaoPasso ParcelasNegativas{
    "parcelas de títulos com valor ou percentual negativo, ou desconto acima de 100% (título, documento, valor, "
    "abatimento, % juros, % multa, % desconto)",
    "select FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, VALORPARCELA, VALORABATIMENTO, PERCENTUALJUROS, "
    "PERCENTUALMULTA, PERCENTUALDESCONTO from PARCPAGARRECEBER "
    "where VALORPARCELA < 0 or VALORABATIMENTO < 0 or PERCENTUALJUROS < 0 or PERCENTUALMULTA < 0 "
    "or PERCENTUALDESCONTO < 0 or PERCENTUALDESCONTO > 100"};
// The fine and the late charge are limited to 100 as well as the discount, which is stricter than
// the check of the instalments. The limits themselves pass, both 0 and 100. An allowance larger
// than the amount is not looked for here but in BoletosAbatimentoAcimaDoValor.
const VerificacaoPasso BoletosNegativos{
    "boletos com valor ou percentual negativo, ou percentual acima de 100% (empresa, documento, valor, abatimento, "
    "desconto, % desconto, % multa, % mora)",
    "select FK_EMPRESAS, NUMERODOCUMENTO, VALOR, VALORABATIMENTO, VALORDESCONTO, PERCDESCONTO, PERCMULTA, PERCMORA "
    "from BOLETOS where VALOR < 0 or VALORABATIMENTO < 0 or VALORDESCONTO < 0 or PERCDESCONTO < 0 "
    "or PERCDESCONTO > 100 or PERCMULTA < 0 or PERCMULTA > 100 or PERCMORA < 0 or PERCMORA > 100"};
// Both ends of the range are accepted: a fee of 0 or of exactly 100 is not listed.
const VerificacaoPasso VendasCartaoNegativas{
    "vendas em cartão de valor negativo ou taxa fora de 0 a 100% (empresa, código, valor, % taxa)",
    "select FK_EMPRESAS, CODIGO, VALORVENDA, TAXAADMINISTRATIVA from CONTROLECARTAO "
    "where VALORVENDA < 0 or TAXAADMINISTRATIVA < 0 or TAXAADMINISTRATIVA > 100"};
// The second column printed is the row's PK, not its number within the sale, which the table keeps
// in NUMEROPARCELA. Either amount below zero is enough to list the row.
const VerificacaoPasso ParcelasCartaoNegativas{
    "parcelas de vendas em cartão de valor negativo (venda, parcela, valor, a receber)",
    "select FK_CONTROLECARTAO, PK, VALORPARCELA, VALORRECEBER from PARCELASCONTROLECARTAO "
    "where VALORPARCELA < 0 or VALORRECEBER < 0"};
// The receipt's PK is printed after the instalment's key, so that two receipts of one instalment
// can be told apart when only one of them is negative.
const VerificacaoPasso RecebimentosCartaoNegativos{
    "recebimentos de parcelas de cartão de valor negativo (parcela, recebimento, valor)",
    "select FK_PARCELASCONTROLECARTAO, PK, VALORRECEBIDO from RECEBIMENTOPARCCONTROLECARTAO where VALORRECEBIDO < 0"};

// The registers' codes of sql/158: rows without code are never compared (nor lines without their
// two keys); an empty owner column counts as one owner.
const VerificacaoPasso EntidadesCodigoRepetido{
    "entidades com o mesmo código na mesma empresa ou grupo (código, empresa, grupo, vezes)",
    "select CODIGO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from ENTIDADES where CODIGO is not null and CODIGO <> 0 "
    "group by 1, 2, 3 having count(*) > 1"};
// Code 0 is compared here, while EntidadesCodigoRepetido leaves it out. GROUP BY puts empty owners
// together: two rows with code 7 and neither company nor group are printed as "7, (vazio),
// (vazio), 2". The checks below that group by company and group work alike.
const VerificacaoPasso HistoricosRepetidos{
    "históricos com o mesmo código na mesma empresa ou grupo (código, empresa, grupo, vezes)",
    "select CODIGOHISTORICO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from HISTORICO where CODIGOHISTORICO is not null "
    "group by 1, 2, 3 having count(*) > 1"};
// Compares the codes only. That a client has a single cost centre is another rule of the same
// step, checked by CentrosCustoDoMesmoCliente, and one row can break both.
const VerificacaoPasso CentrosCustoRepetidos{
    "centros de custo com o mesmo código na mesma empresa ou grupo (código, empresa, grupo, vezes)",
    "select CODIGOCENTROCUSTO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from CENTROCUSTO where CODIGOCENTROCUSTO is not null "
    "group by 1, 2, 3 having count(*) > 1"};
// The code is CODADMCARTAO, the one the user sees, and not the PK that other tables refer to.
// Changing it to settle a repetition therefore leaves the links by PK as they are.
const VerificacaoPasso AdministradorasRepetidas{
    "administradoras de cartão com o mesmo código na mesma empresa ou grupo (código, empresa, grupo, vezes)",
    "select CODADMCARTAO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from ADMCARTAOCREDITO where CODADMCARTAO is not null "
    "group by 1, 2, 3 having count(*) > 1"};
// Cheque models are compared without an owner, over the whole table, so one code used twice is
// listed whatever the rest of the rows hold.
const VerificacaoPasso ModelosChequeRepetidos{
    "modelos de cheque com o mesmo código (código, vezes)",
    "select CODIGO, count(*) from CONFIGURACAOCHEQUE where CODIGO is not null "
    "group by 1 having count(*) > 1"};
// Levels and areas have codes of their own: code 3 as a level and code 3 as an area do not clash,
// since AreasRepetidas reads another table.
const VerificacaoPasso NiveisAreasRepetidos{
    "níveis de áreas com o mesmo código na mesma empresa ou grupo (código, empresa, grupo, vezes)",
    "select CODIGO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from NIVELAREAS where CODIGO is not null "
    "group by 1, 2, 3 having count(*) > 1"};
const VerificacaoPasso AreasRepetidas{
    "áreas com o mesmo código na mesma empresa ou grupo (código, empresa, grupo, vezes)",
    "select CODIGO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from AREAS where CODIGO is not null "
    "group by 1, 2, 3 having count(*) > 1"};
// Company and group are both part of the key. Code 10 in company 1 without group and code 10 in
// company 1 with group 2 are two groups, and neither is listed.
const VerificacaoPasso ClassificacoesRepetidas{
    "classificações financeiras com o mesmo código na mesma empresa ou grupo (código, empresa, grupo, vezes)",
    "select CODIGOCLASSIFICACAO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from CLASSFINANCEIRA where CODIGOCLASSIFICACAO is not null "
    "group by 1, 2, 3 having count(*) > 1"};
// Looks at the code of the table only. Its lines are looked at by LinhasRateioCentroCustoRepetidas
// in this same step 071, and their sum by RateiosAcimaDeCem much later, before step 135.
const VerificacaoPasso RateiosCentroCustoRepetidos{
    "tabelas de rateio de centros de custo com o mesmo código na mesma empresa ou grupo (código, empresa, grupo, vezes)",
    "select CODIGO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from RATEIOCENTROCUSTO where CODIGO is not null "
    "group by 1, 2, 3 having count(*) > 1"};
const VerificacaoPasso RateiosAreasRepetidos{
    "tabelas de rateio de áreas com o mesmo código na mesma empresa ou grupo (código, empresa, grupo, vezes)",
    "select CODIGO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from RATEIOAREASEMPRESA where CODIGO is not null "
    "group by 1, 2, 3 having count(*) > 1"};
// The percentage does not matter: centre 4 with 30 and again with 20 in one table is listed,
// although the lines could be read as 50. The upgrade does not add them up; the user decides.
// Lines without table or without centre are left out.
const VerificacaoPasso LinhasRateioCentroCustoRepetidas{
    "centros de custo repetidos numa tabela de rateio (tabela, centro de custo, vezes)",
    "select FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, count(*) from PERCENTUALRATEIOCENTROCUSTO where FK_RATEIOCENTROCUSTO is not null and FK_CENTROCUSTO is not null "
    "group by 1, 2 having count(*) > 1"};
// The area is compared by the line's FK_AREASEMPRESA. The same area in two different tables is
// accepted, as the table's key comes first in the group.
const VerificacaoPasso LinhasRateioAreasRepetidas{
    "áreas repetidas numa tabela de rateio (tabela, área, vezes)",
    "select FK_RATEIOAREASEMPRESA, FK_AREASEMPRESA, count(*) from PERCRATEIOAREASEMPRESA where FK_RATEIOAREASEMPRESA is not null and FK_AREASEMPRESA is not null "
    "group by 1, 2 having count(*) > 1"};
// The number may repeat between banks: 1234 in bank 1 and 1234 in bank 2 are two groups. Agencies
// without bank are grouped together, so two of them with one number are listed.
const VerificacaoPasso AgenciasRepetidas{
    "agências com o mesmo número no mesmo banco (agência, banco, vezes)",
    "select CODIGOAGENCIA, FK_BANCOS, count(*) from AGENCIAS where CODIGOAGENCIA is not null "
    "group by 1, 2 having count(*) > 1"};
// Three columns make the key, so one account number in two agencies, or in one agency for two
// companies, is accepted. An empty agency or company is grouped with the other empty ones.
const VerificacaoPasso ContasRepetidas{
    "contas correntes com o mesmo número na mesma agência e empresa (conta, agência, empresa, vezes)",
    "select CONTACORRENTE, FK_AGENCIAS, FK_EMPRESAS, count(*) from CONTACORRENTE where CONTACORRENTE is not null "
    "group by 1, 2, 3 having count(*) > 1"};
const VerificacaoPasso BeneficiariosRepetidos{
    "beneficiários de conta com o mesmo código (código, vezes)",
    "select CODIGO, count(*) from BENEFICIARIOCONTACORRENTE where CODIGO is not null "
    "group by 1 having count(*) > 1"};
// Tests the configuration's code over the whole table. The error columns that belong to a
// configuration are tested apart, by ColunasErroRetornoRepetidas.
const VerificacaoPasso RetornosCnabRepetidos{
    "configurações de retorno CNAB com o mesmo código (código, vezes)",
    "select CODIGO, count(*) from CONFIGURACAORETORNOCNAB where CODIGO is not null "
    "group by 1 having count(*) > 1"};
// A column may appear in several configurations and is listed only when one of them has it twice.
// Lines lacking the configuration or the column are not compared.
const VerificacaoPasso ColunasErroRetornoRepetidas{
    "colunas de erro repetidas numa configuração de retorno CNAB (configuração, coluna, vezes)",
    "select FK_CONFIGURACAORETORNOCNAB, COLUNA, count(*) from ERROSRETORNOCNAB where FK_CONFIGURACAORETORNOCNAB is not null and COLUNA is not null "
    "group by 1, 2 having count(*) > 1"};
// The kind of register takes the place of the code in the key. Two parameters of one kind with
// neither company nor group are listed, since empty owners are grouped as one.
const VerificacaoPasso ParametrosNumeracaoRepetidos{
    "parâmetros de numeração do mesmo tipo de cadastro na mesma empresa ou grupo (tipo, empresa, grupo, vezes)",
    "select FK_TIPOCADASTRO, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from PARAMETRONUMERACAO where FK_TIPOCADASTRO is not null "
    "group by 1, 2, 3 having count(*) > 1"};
// Only rows with CLIENTE = 'S' are compared, so a supplier may share the CPF of a client. A field
// that holds just the punctuation of the mask, such as "   .   .   -  ", becomes empty once dots,
// hyphens and blanks are removed and is left out, as is a null CPF. Without this test every client
// without CPF would appear as repeated.
const VerificacaoPasso CpfClientesRepetidos{
    "clientes com o mesmo CPF na mesma empresa ou grupo (CPF, empresa, grupo, vezes)",
    "select CPF, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from ENTIDADES where CLIENTE = 'S' and "
    "replace(replace(replace(CPF, '.', ''), '-', ''), ' ', '') <> '' group by 1, 2, 3 having count(*) > 1"};
// Cost centres not tied to an entity are left out. The owner is part of the key, so one client may
// have a centre in each of two companies, but not two in the same one.
const VerificacaoPasso CentrosCustoDoMesmoCliente{
    "clientes com mais de um centro de custo na mesma empresa ou grupo (cliente, empresa, grupo, vezes)",
    "select FK_ENTIDADES, FK_EMPRESAS, FK_GRUPOEMPRESAS, count(*) from CENTROCUSTO where FK_ENTIDADES is not null "
    "group by 1, 2, 3 having count(*) > 1"};
// The holiday test of the register (the new one's empty year matches every year; its empty state or
// municipality only those without), between every two holidays of the same day.
const VerificacaoPasso FeriadosRepetidos{
    "feriados repetidos no mesmo dia (dia/mês, feriado, outro feriado)",
    "select trim(A.DIAMES), A.PK, B.PK from FERIADOS A join FERIADOS B on B.PK <> A.PK "
    "and trim(B.DIAMES) = trim(A.DIAMES) and (B.ANO is null or A.ANO is null or B.ANO = A.ANO) "
    "and (B.FK_ESTADOS is null or B.FK_ESTADOS = coalesce(A.FK_ESTADOS, 0)) "
    "and (B.CODIGOMUNICIPIO is null or B.CODIGOMUNICIPIO = coalesce(A.CODIGOMUNICIPIO, 0))"};
// Dates, amounts and notes typed wrong before the database refused them: put right by hand.
const VerificacaoPasso MovimentosCompensadosAntesDaEmissao{
    "lançamentos bancários compensados antes da data do lançamento (empresa, lançamento, conta, emissão, "
    "compensação)",
    "select FK_EMPRESAS, LANCAMENTO, FK_CONTACORRENTE, DATAEMISSAO, DATACOMPENSACAO from MOVTOCONTACORRENTE "
    "where DATACOMPENSACAO < DATAEMISSAO"};
// Reads the total stored in the row instead of computing it, and prints amount and allowance next
// to it so that the user sees which of them to correct. A total of 0 passes.
const VerificacaoPasso ParcelasTotalNegativo{
    "parcelas de títulos de valor total negativo (título, documento, valor, abatimento, valor total)",
    "select FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, VALORPARCELA, VALORABATIMENTO, VALORTOTAL from PARCPAGARRECEBER "
    "where VALORTOTAL < 0"};
// Adds up the payments of each instalment and compares them with its total: 60 and 50 paid against
// 100 give 110 and list it, 60 and 40 pass. The join leaves out instalments never paid. An empty
// total is read as 0, so any positive payment lists the row. P.PK is in the GROUP BY, though not
// printed, to keep apart two instalments that show the same document.
const VerificacaoPasso ParcelasAbaixoDoPago{
    "parcelas de títulos de valor total menor que o já pago (título, documento, valor total, pago)",
    "select P.FK_TITULOPAGARRECEBER, P.DOCUMENTOPARCELA, P.VALORTOTAL, sum(L.VALORPARCELAPAGO) "
    "from PARCPAGARRECEBER P join PARCELASPAGASBAIXA L on L.FK_PARCELAPAGARRECEBER = P.PK "
    "group by P.PK, P.FK_TITULOPAGARRECEBER, P.DOCUMENTOPARCELA, P.VALORTOTAL "
    "having coalesce(P.VALORTOTAL, 0) < sum(L.VALORPARCELAPAGO)"};
// An empty amount is read as 0, so a boleto without amount and with an allowance of 10 is listed.
// An allowance equal to the amount passes.
const VerificacaoPasso BoletosAbatimentoAcimaDoValor{
    "boletos com abatimento maior que o valor (empresa, documento, valor, abatimento)",
    "select FK_EMPRESAS, NUMERODOCUMENTO, VALOR, VALORABATIMENTO from BOLETOS where VALORABATIMENTO > coalesce(VALOR, 0)"};
// Títulos without note drop out at the join. IS DISTINCT FROM treats two empty values as equal and
// an empty one as different from any value, where <> would give no answer and let the row pass: a
// note of entity 8 on a título without entity is listed.
const VerificacaoPasso TitulosComNotaDeOutraEntidade{
    "títulos com nota de empenho de outra empresa, livro ou entidade (empresa, P/R, documento, entidade do título, "
    "nota, entidade da nota)",
    "select T.FK_EMPRESAS, T.PAGARRECEBER, T.DOCUMENTO, T.FK_ENTIDADES, N.CODIGO, N.FK_ENTIDADES "
    "from TITULOPAGARRECEBER T join NOTAEMPENHO N on N.PK = T.FK_NOTAEMPENHO "
    "where N.FK_EMPRESAS is distinct from T.FK_EMPRESAS or N.PAGARRECEBER is distinct from T.PAGARRECEBER "
    "or N.FK_ENTIDADES is distinct from T.FK_ENTIDADES"};
// The number is compared in capitals and without blanks, so "ne 10" and "NE10" of one entity are
// one number. Notes without number are left out here, while NotasEmpenhoMesmoNumero, before step
// 136, counts the empty number as one more number. Notes without entity are grouped together in
// both.
const VerificacaoPasso NotasEmpenhoRepetidasSemCaixa{
    "notas de empenho com o mesmo número, sem distinguir maiúsculas nem espaços, na mesma empresa, livro e entidade "
    "(empresa, livro, entidade, número, vezes)",
    "select FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, upper(replace(CODIGO, ' ', '')), count(*) from NOTAEMPENHO "
    "where FK_EMPRESAS is not null and PAGARRECEBER is not null and CODIGO is not null "
    "group by 1, 2, 3, 4 having count(*) > 1"};

// Apportionment tables whose lines pass 100 % (sql/222), counted in millionths as the register
// counts them: each is put right by hand (a line lowered or deleted) before the step.
const VerificacaoPasso LinhasRateioForaDaFaixa{
    "linhas de rateio abaixo de 0 ou acima de 100 % (tipo, tabela, linha, percentual)",
    "select 'AREAS', L.FK_RATEIOAREASEMPRESA, L.PK, L.PERCENTUALRATEIO from PERCRATEIOAREASEMPRESA L "
    "where L.PERCENTUALRATEIO < 0 or L.PERCENTUALRATEIO > 100 "
    "union all select 'CENTROS DE CUSTO', L.FK_RATEIOCENTROCUSTO, L.PK, L.PERCENTUAL "
    "from PERCENTUALRATEIOCENTROCUSTO L where L.PERCENTUAL < 0 or L.PERCENTUAL > 100"};
// The code is compared without outer blanks; blank codes, and accounts with neither company nor
// group, are left out. The letters E and G before the keys keep company 3 apart from group 3 when
// the owner is reduced to one value.
const VerificacaoPasso ContasContabeisRepetidas{
    "códigos repetidos num plano de contas (empresa, grupo, código, linhas)",
    "select FK_EMPRESAS, FK_GRUPOEMPRESAS, trim(CODIGOCONTA), count(*) from PLANOCONTASCONTABIL "
    "where trim(coalesce(CODIGOCONTA, '')) <> '' and (FK_EMPRESAS is not null or FK_GRUPOEMPRESAS is not null) "
    "group by coalesce('E' || FK_EMPRESAS, 'G' || FK_GRUPOEMPRESAS), FK_EMPRESAS, FK_GRUPOEMPRESAS, trim(CODIGOCONTA) "
    "having count(*) > 1"};
// Each percentage becomes a whole number of millionths before it is added, so the limit is
// compared without fractions: 100 % is 100000000. Three lines of 33.333333 give 99999999 and pass;
// 60 and 40.000001 give 100000001 and are listed. The total printed is the plain sum of the
// percentages. A table below 100 is accepted, and one without lines drops out at the join.
const VerificacaoPasso RateiosAcimaDeCem{
    "tabelas de rateio cujas linhas passam de 100 % (tipo, chave, código, total)",
    "select 'AREAS', R.PK, R.CODIGO, sum(L.PERCENTUALRATEIO) from RATEIOAREASEMPRESA R "
    "join PERCRATEIOAREASEMPRESA L on L.FK_RATEIOAREASEMPRESA = R.PK group by 1, 2, 3 "
    "having sum(cast(round(L.PERCENTUALRATEIO * 1000000, 0) as bigint)) > 100000000 "
    "union all "
    "select 'CENTROS DE CUSTO', R.PK, R.CODIGO, sum(L.PERCENTUAL) from RATEIOCENTROCUSTO R "
    "join PERCENTUALRATEIOCENTROCUSTO L on L.FK_RATEIOCENTROCUSTO = R.PK group by 1, 2, 3 "
    "having sum(cast(round(L.PERCENTUAL * 1000000, 0) as bigint)) > 100000000"};
// Commitment notes whose numbers the unique index of sql/223 takes for one: the same company, book
// and entity (none counting as one), the number without case and blanks, an empty number too.
const VerificacaoPasso NotasEmpenhoMesmoNumero{
    "notas de empenho com o mesmo número, sem distinguir maiúsculas nem espaços, na mesma empresa, livro e entidade "
    "(empresa, livro, entidade, número, vezes)",
    "select FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, upper(replace(coalesce(CODIGO, ''), ' ', '')), count(*) "
    "from NOTAEMPENHO where FK_EMPRESAS is not null and PAGARRECEBER is not null "
    "group by 1, 2, 3, 4 having count(*) > 1"};

// Rows stored without a column they cannot mean anything without (sql/170): each is completed or
// deleted by hand, as the document shows it; the upgrade never guesses what they lacked.
const VerificacaoPasso MovimentosSemConteudo{
    "lançamentos bancários sem empresa, conta, débito/crédito, data de emissão ou valor (chave, empresa, conta, D/C, emissão, valor)",
    "select PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, DATAEMISSAO, VALOR from MOVTOCONTACORRENTE where FK_EMPRESAS is null or FK_CONTACORRENTE is null or DEBITOCREDITO is null or DATAEMISSAO is null or VALOR is null"};
// The row's PK is printed first in this whole group of checks, because the columns the user would
// search by may be the empty ones, which show as "(vazio)". The cheque's number is not asked for:
// one without it passes.
const VerificacaoPasso ChequesEmitidosSemConteudo{
    "cheques emitidos sem conta, valor ou data de emissão (chave, conta, valor, emissão)",
    "select PK, FK_CONTACORRENTE, VALOR, DATAEMISSAO from COPIACHEQUE where FK_CONTACORRENTE is null or VALOR is null or DATAEMISSAO is null"};
// Only the company and the amount are required. A received cheque with both is accepted whatever
// else it lacks, and an amount of 0 is not an empty one.
const VerificacaoPasso ChequesRecebidosSemConteudo{
    "cheques recebidos sem empresa ou valor (chave, empresa, valor)",
    "select PK, FK_EMPRESAS, VALOR from CONTROLECHEQUE where FK_EMPRESAS is null or VALOR is null"};
// The date is required as well as the links. ChequesCreditadosDuasVezes, before step 111, puts a
// cheque's occurrences in order by date and then by PK, and a comparison with an empty date has no
// answer.
const VerificacaoPasso OcorrenciasChequesSemConteudo{
    "ocorrências de cheques recebidos sem cheque, situação ou data (chave, cheque, situação, data)",
    "select PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA from HISTORICOCHEQUE where FK_CONTROLECHEQUE is null or FK_STATUSCHEQUE is null or DATAOCORRENCIA is null"};
// An empty sale amount is looked for here and a negative one in VendasCartaoNegativas. The fee is
// not required: a sale without it passes both checks.
const VerificacaoPasso VendasCartaoSemConteudo{
    "vendas em cartão sem empresa ou valor da venda (chave, empresa, valor)",
    "select PK, FK_EMPRESAS, VALORVENDA from CONTROLECARTAO where FK_EMPRESAS is null or VALORVENDA is null"};
// The instalment's amounts are not asked for, only its sale and its number.
const VerificacaoPasso ParcelasCartaoSemConteudo{
    "parcelas de vendas em cartão sem venda ou número da parcela (chave, venda, parcela)",
    "select PK, FK_CONTROLECARTAO, NUMEROPARCELA from PARCELASCONTROLECARTAO where FK_CONTROLECARTAO is null or NUMEROPARCELA is null"};
// The instalment is printed to help find the receipt, but only an empty received amount lists the
// row.
const VerificacaoPasso RecebimentosCartaoSemConteudo{
    "recebimentos de parcelas de cartão sem valor recebido (chave, parcela, valor)",
    "select PK, FK_PARCELASCONTROLECARTAO, VALORRECEBIDO from RECEBIMENTOPARCCONTROLECARTAO where VALORRECEBIDO is null"};
// The status is printed and not tested: an occurrence without status passes as long as it has its
// instalment.
const VerificacaoPasso OcorrenciasParcelasSemConteudo{
    "ocorrências de parcelas sem parcela (chave, parcela, situação)",
    "select PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER is null"};
const VerificacaoPasso LotesBoletosSemConteudo{
    "lotes de boletos sem empresa (chave, empresa)",
    "select PK, FK_EMPRESAS from LOTEBOLETOS where FK_EMPRESAS is null"};
// Both the boleto and the status are needed for a history row to say anything; lacking either of
// them lists it.
const VerificacaoPasso OcorrenciasBoletosSemConteudo{
    "ocorrências de boletos sem boleto ou situação (chave, boleto, situação)",
    "select PK, FK_BOLETOS, FK_STATUSBOLETO from HISTORICOBOLETO where FK_BOLETOS is null or FK_STATUSBOLETO is null"};
// A line needs both ends, the settlement and the instalment. ParcelasAbaixoDoPago joins by the
// instalment, so a payment without one is not counted there and only shows up in this check.
const VerificacaoPasso ParcelasPagasSemConteudo{
    "parcelas baixadas sem baixa ou parcela (chave, baixa, parcela)",
    "select PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER is null or FK_PARCELAPAGARRECEBER is null"};
// Area, cost centre and classification are apportioned in three tables, each checked by a query of
// the same shape. The amount is required in the three.
const VerificacaoPasso ApropriacoesAreasSemConteudo{
    "apropriações por área sem empresa, área ou valor (chave, empresa, área, valor)",
    "select PK, FK_EMPRESAS, FK_AREAS, VALOR from APROPRIACAOAREAS where FK_EMPRESAS is null or FK_AREAS is null or VALOR is null"};
const VerificacaoPasso ApropriacoesCentrosCustoSemConteudo{
    "apropriações por centro de custo sem empresa, centro de custo ou valor (chave, empresa, centro de custo, valor)",
    "select PK, FK_EMPRESAS, FK_CENTROCUSTO, VALOR from APROPRIACAOCENTROCUSTO where FK_EMPRESAS is null or FK_CENTROCUSTO is null or VALOR is null"};
const VerificacaoPasso ApropriacoesClassificacoesSemConteudo{
    "apropriações por classificação financeira sem empresa, classificação ou valor (chave, empresa, classificação, valor)",
    "select PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, VALOR from APROPRIACAOCLASSFINANCEIRA where FK_EMPRESAS is null or FK_CLASSFINANCEIRA is null or VALOR is null"};
// The forecast's own amounts are not asked for, unlike those of the apportionments: what places a
// row is its company, its area, the year and the month.
const VerificacaoPasso PrevisoesAreasSemConteudo{
    "previsões orçamentárias por área sem empresa, área, ano ou mês (chave, empresa, área, ano, mês)",
    "select PK, FK_EMPRESAS, FK_AREAS, ANO, MES from PREVISAOAREAS where FK_EMPRESAS is null or FK_AREAS is null or ANO is null or MES is null"};
const VerificacaoPasso PrevisoesCentrosCustoSemConteudo{
    "previsões orçamentárias por centro de custo sem empresa, centro de custo, ano ou mês (chave, empresa, centro de custo, ano, mês)",
    "select PK, FK_EMPRESAS, FK_CENTROCUSTO, ANO, MES from PREVISAOCENTROCUSTO where FK_EMPRESAS is null or FK_CENTROCUSTO is null or ANO is null or MES is null"};
const VerificacaoPasso PrevisoesClassificacoesSemConteudo{
    "previsões orçamentárias por classificação financeira sem empresa, classificação, ano ou mês (chave, empresa, classificação, ano, mês)",
    "select PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, ANO, MES from PREVISAOCLASSFINANCEIRA where FK_EMPRESAS is null or FK_CLASSFINANCEIRA is null or ANO is null or MES is null"};
// The row stands for a pair, so the cost centre and the classification are both required here,
// where each of the two checks above asks for only one of them.
const VerificacaoPasso PrevisoesClassificacoesCentrosCustoSemConteudo{
    "previsões orçamentárias por classificação e centro de custo sem empresa, classificação, centro de custo, ano ou mês (chave, empresa, centro de custo, classificação, ano, mês)",
    "select PK, FK_EMPRESAS, FK_CENTROCUSTO, FK_CLASSFINANCEIRA, ANO, MES from PREVISAOCLASSFINANCEIRAXCC where FK_EMPRESAS is null or FK_CENTROCUSTO is null or FK_CLASSFINANCEIRA is null or ANO is null or MES is null"};

// ---------------------------------------------------------------------------------------------
// The steps. A new one is one more line at the end: its note's name, the scripts in the order
// its note gives, how an older database shows it (or PodeRodarDeNovo) and its checks.

const std::vector<PassoAtualizacao> kPassos = {
    {"001_segredos_leitura", {"atualizacao/001_segredos_leitura.sql"}, Tabela("SEGREDOSUSUARIOS"), {}},
    {"002_tipocadastro_numeracao", {"atualizacao/002_tipocadastro_numeracao.sql"}, Coluna("TIPOCADASTRO", "UTILIZAEMPRESA"), {}},
    {"003_titulos_baixas", {"sql/089_titulos_baixas_estrutura.sql", "sql/090_titulos_baixas_regras.sql", "atualizacao/003_titulos_baixas.sql"}, Procedimento("P_ACERTAAPROPBAIXAS"), {}},
    {"004_movimentos_bancarios", {"atualizacao/004_movimentos_bancarios.sql", "sql/095_movimentos_bancarios.sql", "sql/990_leitura.sql"}, Tabela("SALDOCONTACORRENTE"), {ChequesEmitidosRepetidos}},
    {"005_cadastros_bancarios", {"sql/096_cadastros_bancarios.sql", "atualizacao/005_cadastros_bancarios.sql"}, Tabela("CREDENCIADORASCARTAO"), {}},
    {"006_formularios_impressos", {"sql/097_formularios_impressos.sql", "atualizacao/006_formularios_impressos.sql"}, Tabela("CONFIGURACAOFORMULARIOS"), {}},
    {"007_etiquetas", {"sql/098_etiquetas.sql", "atualizacao/007_etiquetas.sql"}, Coluna("CONFIGURACAOETIQUETAS", "GRAFICA"), {}},
    {"011_cadastros_contas_pagar", {"sql/101_cadastros_contas_pagar.sql"}, Restricao("UQ_TIPOCOBRANCA_CODIGO"), {CondicoesRepetidas, TiposDocumentoRepetidos, TiposCobrancaRepetidos}},
    {"013_parcelas_copia_titulo", {"sql/103_parcelas_copia_titulo.sql"}, Coluna("PARCPAGARRECEBER", "EMPRESATITULO"), {}},
    {"014_forma_conhecimento", {"sql/104_forma_conhecimento.sql", "atualizacao/014_forma_conhecimento.sql"}, Tabela("FORMACONHECIMENTO"), {}},
    {"015_saldo_nota_empenho", {"sql/105_saldo_nota_empenho.sql"}, Gerador("G_NUMAUTOTITULOPAGAR"), {}},
    {"016_numeracao_baixas", {"sql/106_numeracao_baixas.sql"}, Gatilho("TG_NUMERACAO_BAIXAPAGARRECEBER"), {}},
    {"017_ciclo_parcelas", {"sql/107_ciclo_parcelas.sql"}, Procedimento("P_CV_MANUTENCAOPARCELA"), {}},
    {"018_consulta_titulos_relatorios", {"sql/108_consulta_titulos_relatorios.sql", "atualizacao/018_consulta_titulos_relatorios.sql"}, Procedimento("P_CV_LISTACHAVES"), {}},
    {"022_boletos_cobranca", {"sql/112_boletos_cobranca.sql", "atualizacao/022_boletos_cobranca.sql"}, Indice("UQ_BOLETOS_NOSSONUMERO"), {NossosNumerosRepetidos}},
    {"023_previsao_orcamentaria", {"atualizacao/023_previsao_orcamentaria.sql", "sql/113_previsao_orcamentaria.sql"}, Restricao("UK_PREVISAOAREAS"), {}},
    {"024_vendedores_titulos_receber", {"sql/114_vendedores_titulos_receber.sql"}, Coluna("ENTIDADES", "FK_CONDICAOPAGAMENTO"), {}},
    {"025_credito_devolucao_venda", {"sql/115_credito_devolucao_venda.sql", "atualizacao/025_credito_devolucao_venda.sql"}, Coluna("DEVOLUCAOVENDA", "SALDO"), {}},
    {"026_ordens_despesas_fixas", {"sql/116_ordens_despesas_fixas.sql"}, Restricao("UQ_ORDEMPAGAMENTO_TITULO"), {TitulosComDuasOrdens, ModelosDespesaRepetidos}},
    {"029_grupos_relatorios", {"sql/119_grupos_relatorios.sql", "atualizacao/029_grupos_relatorios.sql"}, Tabela("GRUPOSRELATORIOS"), {}},
    {"030_apropriacoes", {"sql/120_apropriacoes.sql", "atualizacao/030_apropriacoes.sql"}, Gatilho("TBI_APROPRIACAOAREAS"), {}},
    {"032_notas_empenho", {"sql/122_notas_empenho.sql"}, Gatilho("NOTAEMPENHO_NUMERO"), {NotasEmpenhoRepetidas}},
    {"033_reembolsos", {"sql/123_reembolsos.sql", "atualizacao/033_reembolsos.sql"}, Gatilho("APURACAOREEMBOLSOS_VALOR"), {}},
    {"034_creditos_entidades", {"sql/124_creditos_entidades.sql", "atualizacao/034_creditos_entidades.sql"}, Gatilho("CREDITOSENTIDADES_SALDO"), {}},
    {"035_desconto_duplicatas", {"sql/125_desconto_duplicatas.sql"}, Restricao("UQ_DESCONTODUPLICATAS_CODIGO"), {LotesDescontoRepetidos}},
    {"036_credito_identificador_banco", {"atualizacao/036_credito_identificador_banco.sql"}, Largura("CREDITOSENTIDADES", "IDLCTOBANCO", 30), {}},
    {"038_remessa_pagamentos", {"sql/128_remessa_pagamentos.sql"}, Gerador("G_IDENTIFICADORPAGAMENTO"), {}},
    {"039_retorno_cnab", {"sql/129_retorno_cnab.sql"}, Indice("IX_LOTEBOLETOS_RESUMOARQUIVO"), {}},
    {"040_dados_iniciais_cadastros", {"sql/130_dados_iniciais_cadastros.sql"}, PodeRodarDeNovo(), {}},
    {"040_layouts_cnab", {"sql/130_layouts_cnab.sql", "sql/131_credenciadoras_cartao.sql", "sql/132_layouts_relatorios.sql"}, Linhas("select count(*) from SELECTSRELATORIOS where PK = 2801"), {}},
    {"041_identificador_extrato", {"atualizacao/041_identificador_extrato.sql"}, Largura("CREDITOSENTIDADES", "IDLCTOBANCO", 255), {}},
    {"042_relatorios_selecoes", {"sql/133_relatorios_selecoes.sql", "atualizacao/042_relatorios_selecoes.sql"}, DireitoLeitor("PROC_ANALISEORCCLASSFINAN"), {}},
    {"043_baixas_regras_concorrencia", {"sql/136_baixas_regras_concorrencia.sql"}, Tabela("CV_CONFEREBAIXAS"), {}},
    {"044_layouts_relatorios_selecoes", {"sql/137_layouts_relatorios_selecoes.sql", "atualizacao/044_layouts_relatorios_selecoes.sql"}, DireitoLeitor("P_CONTASCONTABEIS"), {}},
    {"045_planos_baixas", {"sql/138_planos_baixas.sql"}, PodeRodarDeNovo(), {}},
    {"046_cobranca_bancos", {"sql/130_layouts_cnab.sql", "atualizacao/046_cobranca_bancos.sql"}, Linhas("select count(*) from TIPOOCORRENCIARETORNOCNAB where PK = 8"), {}},
    {"047_baixas_conferidas_confirmacao", {"sql/139_baixas_conferidas_confirmacao.sql", "atualizacao/047_baixas_conferidas_confirmacao.sql"}, Tabela("CV_BAIXASTRANSACAO"), {}},
    {"048_planos_cheques_cache", {"sql/138_planos_baixas.sql", "sql/139_baixas_conferidas_confirmacao.sql"}, PodeRodarDeNovo(), {}, true},
    {"049_cobranca_digitos_juros", {"atualizacao/049_cobranca_digitos_juros.sql"}, PodeRodarDeNovo(), {}, false, "RecalculaDigitosBoletos"},
    {"050_abatimento_apropriacoes", {"sql/107_ciclo_parcelas.sql", "atualizacao/050_abatimento_apropriacoes.sql"}, PodeRodarDeNovo(), {}},
    {"051_parcela_excluida_baixa", {"sql/138_planos_baixas.sql", "atualizacao/051_parcela_excluida_baixa.sql"}, PodeRodarDeNovo(), {}},
    {"052_reserva_chaves", {"sql/140_reserva_chaves.sql", "atualizacao/052_reserva_chaves.sql"}, Tabela("CV_CHAVESRESERVADAS"), {}},
    {"053_retorno_baixas_boletos", {"sql/138_planos_baixas.sql", "atualizacao/053_retorno_baixas_boletos.sql"}, PodeRodarDeNovo(), {}},
    {"054_baixa_nova_parcela", {"sql/138_planos_baixas.sql", "atualizacao/054_baixa_nova_parcela.sql"}, PodeRodarDeNovo(), {}},
    {"058_retorno_cobranca", {"atualizacao/058_retorno_cobranca.sql"}, PodeRodarDeNovo(), {}},
    {"059_sinais_periodo_conciliado", {"sql/138_planos_baixas.sql", "sql/145_sinais_periodo_conciliado.sql", "atualizacao/059_sinais_periodo_conciliado.sql"}, PodeRodarDeNovo(),
     {MovimentosNegativos, ChequesEmitidosNegativos, ChequesRecebidosNegativos, BaixasNegativas, ParcelasPagasNegativas,
      ParcelasNegativas, BoletosNegativos, VendasCartaoNegativas, ParcelasCartaoNegativas, RecebimentosCartaoNegativos}},
    {"060_parcelas_aprovacao_lcto_simplificado", {"sql/146_parcelas_aprovacao_lcto_simplificado.sql", "atualizacao/060_parcelas_aprovacao_lcto_simplificado.sql"}, PodeRodarDeNovo(), {}},
    {"061_layouts_cnab_brb", {"sql/141_layouts_cnab_brb.sql", "atualizacao/061_layouts_cnab_brb.sql"}, PodeRodarDeNovo(), {}, false, "RecalculaDigitosBoletos"},
    {"062_notas_empenho_entidade", {"sql/148_notas_empenho_entidade.sql"}, Restricao("UK_NOTAEMPENHO_ENTIDADE_NUMERO"), {}},
    {"063_digitos_boletos_brb", {"atualizacao/063_digitos_boletos_brb.sql"}, PodeRodarDeNovo(), {}, false, "RecalculaDigitosBoletosBRB"},
    {"064_leitor_proxima_sequencia", {"sql/990_leitura.sql", "atualizacao/064_leitor_proxima_sequencia.sql"}, PodeRodarDeNovo(), {}},
    {"067_periodo_concluido_correcoes", {"sql/154_periodo_concluido_correcoes.sql", "atualizacao/067_periodo_concluido_correcoes.sql"}, PodeRodarDeNovo(),
     {MovimentosCompensadosAntesDaEmissao, ParcelasTotalNegativo, ParcelasAbaixoDoPago, BoletosAbatimentoAcimaDoValor,
      TitulosComNotaDeOutraEntidade, NotasEmpenhoRepetidasSemCaixa}},
    {"069_rateio_exato_relatorios", {"sql/156_rateio_exato_relatorios.sql", "atualizacao/069_rateio_exato_relatorios.sql"}, PodeRodarDeNovo(), {}},
    {"071_chaves_unicas_cadastros", {"sql/158_chaves_unicas_cadastros.sql", "atualizacao/071_chaves_unicas_cadastros.sql"}, Tabela("CV_VERSAOFERIADOS"),
     {EntidadesCodigoRepetido, HistoricosRepetidos, CentrosCustoRepetidos, AdministradorasRepetidas, ModelosChequeRepetidos, NiveisAreasRepetidos, AreasRepetidas, ClassificacoesRepetidas, RateiosCentroCustoRepetidos, RateiosAreasRepetidos, LinhasRateioCentroCustoRepetidas, LinhasRateioAreasRepetidas, AgenciasRepetidas, ContasRepetidas, BeneficiariosRepetidos, RetornosCnabRepetidos, ColunasErroRetornoRepetidas, ParametrosNumeracaoRepetidos, CpfClientesRepetidos, CentrosCustoDoMesmoCliente, FeriadosRepetidos}},
    {"072_regra_numeracao", {"sql/159_regra_numeracao.sql", "atualizacao/072_regra_numeracao.sql"}, PodeRodarDeNovo(), {}},
    {"075_campos_md_validos", {"sql/162_campos_md_validos.sql"}, Gatilho("CAMPOSMD_VALIDA"), {CamposMDInvalidos}},
    {"077_donos_movimentos_lados", {"sql/164_donos_movimentos_lados.sql", "atualizacao/077_donos_movimentos_lados.sql"}, PodeRodarDeNovo(), {}},
    {"079_envios_email_boletos", {"sql/166_envios_email_boletos.sql", "atualizacao/079_envios_email_boletos.sql"}, Tabela("BOLETOENVIOEMAIL"), {}},
    {"081_somas_vendas_boletos_apuracoes", {"sql/168_somas_vendas_boletos_apuracoes.sql", "atualizacao/081_somas_vendas_boletos_apuracoes.sql"}, PodeRodarDeNovo(), {}},
    {"083_linhas_com_conteudo", {"sql/170_linhas_com_conteudo.sql"}, PodeRodarDeNovo(),
     {MovimentosSemConteudo, ChequesEmitidosSemConteudo, ChequesRecebidosSemConteudo, OcorrenciasChequesSemConteudo, VendasCartaoSemConteudo, ParcelasCartaoSemConteudo, RecebimentosCartaoSemConteudo, OcorrenciasParcelasSemConteudo, LotesBoletosSemConteudo, OcorrenciasBoletosSemConteudo, ParcelasPagasSemConteudo, ApropriacoesAreasSemConteudo, ApropriacoesCentrosCustoSemConteudo, ApropriacoesClassificacoesSemConteudo, PrevisoesAreasSemConteudo, PrevisoesCentrosCustoSemConteudo, PrevisoesClassificacoesSemConteudo, PrevisoesClassificacoesCentrosCustoSemConteudo}},
    {"087_sinais_em_linha", {"sql/174_sinais_em_linha.sql", "atualizacao/087_sinais_em_linha.sql"}, PodeRodarDeNovo(), {}},
    {"088_lado_parcela_uma_leitura", {"sql/175_lado_parcela_uma_leitura.sql", "atualizacao/088_lado_parcela_uma_leitura.sql"}, PodeRodarDeNovo(), {}},
    {"089_contas_integracao_empresa", {"sql/176_contas_integracao_empresa.sql"}, Restricao("UQ_CONTASINTEGRACAO_EMPRESAS"), {ContasIntegracaoRepetidas}},
    {"097_ocorrencias_cheque_unicas", {"sql/184_ocorrencias_cheque_unicas.sql"}, Indice("IX_HISTORICOCHEQUE_UNICA"), {ChequesOcorrenciaRepetida}},
    {"101_lote_retorno_liquidado", {"sql/188_lote_retorno_liquidado.sql", "atualizacao/101_lote_retorno_liquidado.sql"}, Gatilho("LOTEBOLETOS_EXCLUI_RETORNO"), {}},
    {"102_tipos_impressora_nome_unico", {"sql/189_tipos_impressora_nome_unico.sql"}, Indice("IX_TIPOIMPRESSORA_NOME"), {TiposImpressoraRepetidos}},
    {"104_referencias_mesma_empresa", {"sql/191_referencias_mesma_empresa.sql", "atualizacao/104_referencias_mesma_empresa.sql"}, Gatilho("PARCELASPAGASBAIXA_EMPRESA"), {}},
    {"105_reembolsos_da_apuracao", {"sql/192_reembolsos_da_apuracao.sql", "atualizacao/105_reembolsos_da_apuracao.sql"}, Gatilho("REEMBOLSOS_DAAPURACAO"), {}},
    {"106_documento_titulo_pagar_unico", {"sql/193_documento_titulo_pagar_unico.sql"}, Indice("IX_TITULOPAGAR_DOCUMENTO"), {DocumentosPagarRepetidos}},
    {"108_vendedores_titulo_unicos", {"sql/195_vendedores_titulo_unicos.sql"}, Indice("UQ_VENDEDORNOTAFISCAL_TITULO"), {VendedoresRepetidosNoTitulo}},
    {"110_extrato_linha_um_movimento", {"sql/197_extrato_linha_um_movimento.sql"}, Indice("IX_MOVTOCC_LINHAEXTRATO"), {MovimentosMesmaLinhaExtrato}},
    {"111_cheques_recebidos_origem_deposito", {"sql/198_cheques_recebidos_origem_deposito.sql"}, Gatilho("HISTORICOCHEQUE_DEPOSITOS"), {ChequesCreditadosDuasVezes}},
    {"116_razao_auxiliar_situacao", {"sql/203_razao_auxiliar_situacao.sql", "atualizacao/116_razao_auxiliar_situacao.sql"}, PodeRodarDeNovo(), {}},
    {"119_duplica_modelo_cheque_codigo_livre", {"sql/206_duplica_modelo_cheque_codigo_livre.sql", "atualizacao/119_duplica_modelo_cheque_codigo_livre.sql"}, PodeRodarDeNovo(), {}},
    {"125_faixas_taxa_cartao_unicas", {"sql/212_faixas_taxa_cartao_unicas.sql"}, Indice("UQ_PARCELASADMCARTAO_NUMERO"), {FaixasTaxaCartaoRepetidas}},
    {"126_contas_analiticas_unicas", {"sql/213_contas_analiticas_unicas.sql"}, Indice("UQ_CONTACONTABILANALITICA_DONO"), {ContasAnaliticasRepetidas}},
    {"127_despesas_fixas_identificador_unico", {"sql/214_despesas_fixas_identificador_unico.sql"}, Indice("UQ_DESPESASFIXAS_IDENTIFICADOR"), {IdentificadoresDespesasFixasRepetidos}},
    {"129_vendas_cartao_tipo_aceito", {"sql/216_vendas_cartao_tipo_aceito.sql", "atualizacao/129_vendas_cartao_tipo_aceito.sql"}, PodeRodarDeNovo(), {}},
    {"131_areas_layout_contabil_unicas", {"sql/218_areas_layout_contabil_unicas.sql"}, Restricao("UQ_AREALCTOCONTABIL_TIPO"), {AreasLayoutContabilRepetidas}},
    {"133_formularios_codigo_unico", {"sql/220_formularios_codigo_unico.sql"}, Indice("UQ_CONFIGFORMULARIOS_CODIGO"), {CodigosFormulariosRepetidos}},
    {"134_formularios_areas_unicas", {"sql/221_formularios_areas_unicas.sql"}, Restricao("UQ_LOOPFORMULARIOS_TIPO"), {AreasFormulariosRepetidas}},
    {"135_rateios_ate_cem", {"sql/222_rateios_ate_cem.sql", "atualizacao/135_rateios_ate_cem.sql"}, Gatilho("CV_CONFERERATEIOSCOMMIT"), {RateiosAcimaDeCem}},
    {"136_notas_numero_duplicata_um_lote", {"sql/223_notas_numero_duplicata_um_lote.sql"}, Indice("UQ_NOTAEMPENHO_NUMERO_SEMCAIXA"), {NotasEmpenhoMesmoNumero}},
    {"139_ocorrencias_finais_parcela", {"sql/226_ocorrencias_finais_parcela.sql"}, Indice("IX_HISTPARCPAGREC_FINAL"), {ParcelasComDuasOcorrenciasFinais}},
    {"140_baixa_lote_boletos_abatimento", {"sql/227_baixa_lote_boletos_abatimento.sql"}, PodeRodarDeNovo(), {}},
    {"143_lote_retorno_repeticao", {"sql/230_lote_retorno_repeticao.sql"}, Indice("UQ_LOTEBOLETOS_RESUMOREPETICAO"), {}},
    {"145_codigo_remessa_unico", {"sql/232_codigo_remessa_unico.sql"}, PodeRodarDeNovo(), {}},
    {"147_apropriacoes_somam_movimento", {"sql/234_apropriacoes_somam_movimento.sql", "atualizacao/147_apropriacoes_somam_movimento.sql"}, Gatilho("CV_CONFEREAPROPMOVTOCOMMIT"), {}},
    {"148_apropriacoes_seguem_movimento", {"sql/235_apropriacoes_seguem_movimento.sql", "atualizacao/148_apropriacoes_seguem_movimento.sql"}, Gatilho("TG_MOVTO_REDISTRIBUIAPROP"), {}},
    {"149_forms_nome_interno_indice", {"sql/236_forms_nome_interno_indice.sql"}, Indice("IX_FORMS_NOMEINTERNO"), {}},
    {"150_cheque_da_baixa_permanece", {"sql/237_cheque_da_baixa_permanece.sql", "atualizacao/150_cheque_da_baixa_permanece.sql"}, Gatilho("COPIACHEQUE_DABAIXA"), {}},
    {"152_fluxo_contratos_valor_liquido", {"sql/239_fluxo_contratos_valor_liquido.sql"}, PodeRodarDeNovo(), {}},
    {"154_lado_empresa_parcela_uma_leitura", {"sql/241_lado_empresa_parcela_uma_leitura.sql"}, PodeRodarDeNovo(), {}},
    {"155_lado_parcela_copias_titulo", {"sql/242_lado_parcela_copias_titulo.sql"}, PodeRodarDeNovo(), {}},
    {"156_ocorrencia_final_chave_propria", {"sql/243_ocorrencia_final_chave_propria.sql", "sql/990_leitura.sql"}, Tabela("CV_OCORRENCIAFINALPARCELA"), {}},
    {"157_baixa_lado_na_trava_da_parcela", {"sql/244_baixa_lado_na_trava_da_parcela.sql"}, PodeRodarDeNovo(), {}},
    {"158_linha_unica_aberto_na_atualizacao", {"sql/245_linha_unica_aberto_na_atualizacao.sql"}, PodeRodarDeNovo(), {}},
    {"160_movimentos_excluidos_pelo_dono", {"sql/250_movimentos_excluidos_pelo_dono.sql", "sql/990_leitura.sql"}, PodeRodarDeNovo(), {}},
    {"168_operacao_cheque_da_situacao_atual", {"sql/258_operacao_cheque_da_situacao_atual.sql"}, PodeRodarDeNovo(), {}},
    {"169_boleto_parcela_situacao_atual", {"sql/259_boleto_parcela_situacao_atual.sql"}, PodeRodarDeNovo(), {}},
    {"170_copia_formulario_codigo_livre", {"sql/260_copia_formulario_codigo_livre.sql", "sql/990_leitura.sql"}, PodeRodarDeNovo(), {}},
    {"171_manutencao_parcela_situacao_atual", {"sql/261_manutencao_parcela_situacao_atual.sql"}, PodeRodarDeNovo(), {}},
    {"172_conta_boletos_abertos_chave", {"sql/262_conta_boletos_abertos_chave.sql"}, PodeRodarDeNovo(), {}},
    {"173_boleto_parcelas_datas", {"sql/263_boleto_parcelas_datas.sql"}, PodeRodarDeNovo(), {}},
    {"174_parcela_abatimento_limites", {"sql/264_parcela_abatimento_limites.sql"}, PodeRodarDeNovo(), {}},
    {"175_cheques_modelo_ocorrencias", {"sql/265_cheques_modelo_ocorrencias.sql"}, PodeRodarDeNovo(), {}},
    {"176_rateios_linhas_ate_cem", {"sql/266_rateios_linhas_ate_cem.sql"}, PodeRodarDeNovo(), {LinhasRateioForaDaFaixa}},
    {"177_plano_contas_codigo_unico", {"sql/267_plano_contas_codigo_unico.sql"}, Indice("UQ_PLANOCONTASCONTABIL_CODIGO"), {ContasContabeisRepetidas}},
    {"178_envio_email_pelo_programa", {"sql/268_envio_email_pelo_programa.sql"}, Coluna("BOLETOENVIOEMAIL", "PROGRAMAEMAIL"), {}},
    {"179_conselho_pagamento_com_cheque", {"sql/269_conselho_pagamento_com_cheque.sql"}, PodeRodarDeNovo(), {}},
    {"183_rateio_soma_apropriacao", {"sql/273_rateio_soma_apropriacao.sql", "atualizacao/183_rateio_soma_apropriacao.sql"}, PodeRodarDeNovo(), {}},
    {"184_relatorio_entidades", {"sql/274_relatorio_entidades.sql"}, PodeRodarDeNovo(), {}},
    {"190_ocorrencia_entrada_cheque", {"sql/280_ocorrencia_entrada_cheque.sql", "atualizacao/190_ocorrencia_entrada_cheque.sql"}, PodeRodarDeNovo(), {}},
    {"191_parcela_datas_titulo", {"sql/281_parcela_datas_titulo.sql"}, PodeRodarDeNovo(), {}},
};

// ---------------------------------------------------------------------------------------------

QString Texto(const char* s) { return QString::fromUtf8(s); }

// Used to look the table up in RDB$RELATIONS, so it is in the capitals Firebird stores. The name
// is also written out in the SQL of Registra, PassosRegistrados, ScriptPassosAtualizacao and in
// the grant of AtualizaBancoDados; renaming the table means changing them all.
const QString kTabelaRegistro = u"CV_ATUALIZACOES"_s;
// Run only when the table is missing. What follows it relies on the table with PK, PASSO, DATAHORA
// and ORIGEM and on the generator G_CV_ATUALIZACOES, which Registra reads for the key.
const QString kScriptRegistro = u":/db/sql/015_atualizacoes_banco.sql"_s;

// Runs a query within the caller's transaction and gives the first column of its first row as a
// number. The callers that ask whether something exists compare the result with 0. The query sees
// what that transaction sees, so a count after a script needs a new one.
int Contagem(TCvTransaction& tr, const QString& sql, const QVariantList& valores = {}) {
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(sql);
    // Values go in by position, not by name: the first is :P1, the second :P2. Their order in the
    // list has to follow the order of the parameters in the text.
    for (int i = 0; i < valores.size(); ++i)
        q.Params()[i].SetValue(valores[i]);
    q.Open();
    // A query that returns no row counts as 0, which the callers read as "not there".
    const int n = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return n;
}

// Tells whether the record's table exists, not whether it has rows. AtualizaBancoDados needs the
// difference: a table left empty must be filled but not created again.
bool TemRegistro(TCvTransaction& tr) {
    return Contagem(tr, u"select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :P1"_s, {kTabelaRegistro}) > 0;
}

// Whether an older database without record already has the step's work.
bool MarcaPresente(TCvTransaction& tr, const MarcaPasso& m) {
    using T = MarcaPasso::Tipo;
    // A mark without an object name has a null pointer, and Texto is not called on it. The text
    // stays empty in that case.
    const QString objeto = m.objeto ? Texto(m.objeto) : QString();
    switch (m.tipo) {
    case T::Nenhuma:
        // A step without mark is never recognised, so a database without record runs it even if it
        // was run by hand before. This is why PodeRodarDeNovo is only for steps whose scripts bear
        // a second run.
        return false;
    case T::Tabela:
        // The system tables keep names in fixed-width columns filled with blanks. Firebird ignores
        // trailing blanks in the comparison, so the name goes in without padding. RDB$RELATIONS
        // also holds the views, so a view of this name would count.
        return Contagem(tr, u"select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :P1"_s, {objeto}) > 0;
    case T::Coluna:
        // Table and column are tested together in one row of RDB$RELATION_FIELDS, so a missing
        // table gives 0 like a missing column and needs no test of its own.
        return Contagem(tr, u"select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :P1 and RDB$FIELD_NAME = :P2"_s,
                        {objeto, Texto(m.coluna)}) > 0;
    case T::LarguraColuna:
        // A column's size is kept in its domain, found through RDB$FIELD_SOURCE.
        // RDB$CHARACTER_LENGTH counts characters and not bytes, so the character set does not
        // change the result. A column that is not text has it empty, the comparison fails and the
        // step counts as missing.
        return Contagem(tr, u"select count(*) from RDB$RELATION_FIELDS R join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                            "where R.RDB$RELATION_NAME = :P1 and R.RDB$FIELD_NAME = :P2 and F.RDB$CHARACTER_LENGTH >= :P3"_s,
                        {objeto, Texto(m.coluna), m.largura}) > 0;
    case T::Procedimento:
        return Contagem(tr, u"select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :P1"_s, {objeto}) > 0;
    case T::Gatilho:
        return Contagem(tr, u"select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = :P1"_s, {objeto}) > 0;
    case T::Indice:
        return Contagem(tr, u"select count(*) from RDB$INDICES where RDB$INDEX_NAME = :P1"_s, {objeto}) > 0;
    case T::Restricao:
        // Only the constraint's name is bound; the table it belongs to is not tested. The names
        // used in kPassos therefore have to be specific enough to stand alone.
        return Contagem(tr, u"select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME = :P1"_s, {objeto}) > 0;
    case T::Gerador:
        return Contagem(tr, u"select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = :P1"_s, {objeto}) > 0;
    case T::DireitoLeitor:
        // The grantee comes from UsuarioLeituraBanco, the same name the grant on CV_ATUALIZACOES
        // uses further on. The query takes the object's name without its type, so a right on a
        // procedure is found in RDB$RELATION_NAME too.
        return Contagem(tr, u"select count(*) from RDB$USER_PRIVILEGES where RDB$USER = :P1 and RDB$RELATION_NAME = :P2"_s,
                        {UsuarioLeituraBanco(), objeto}) > 0;
    case T::Linhas:
        // The mark's text is itself the SQL here, and takes no values. If it reads a table the
        // database does not have, the error goes up and ends the upgrade, still before any change.
        return Contagem(tr, objeto) > 0;
    }
    return false;
}

// The rows a check finds, as "a, b, c" each; at most `limite` of them, then how many more.
QStringList LinhasEncontradas(TCvTransaction& tr, const VerificacaoPasso& v, int limite = 20) {
    // Works on the caller's transaction and runs the check's SQL as it stands. An SQL error is not
    // handled here: Pendencias decides whether it postpones the check or ends the upgrade.
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(Texto(v.sql));
    QStringList linhas;
    int alem = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        // Past the limit the rows are still read, only to be counted. With 23 rows and a limit of
        // 20 the list has 20 rows and then "e mais 3", and the message stays short enough to read.
        if (linhas.size() == limite) {
            ++alem;
            continue;
        }
        QStringList campos;
        // An empty column is written as "(vazio)", or the commas would leave a hole the reader
        // could not tell from a blank text. The other values are trimmed, as fixed-width columns
        // come filled with blanks.
        for (int c = 0; c < q.FieldCount(); ++c)
            campos << (q.Fields(c).IsNull() ? u"(vazio)"_s : q.Fields(c).AsString().trimmed());
        linhas << campos.join(u", "_s);
    }
    q.Close();
    if (alem > 0) linhas << u"e mais %1"_s.arg(alem);
    return linhas;
}

// What the checks of `passo` find, one paragraph per check that finds rows. A check that cannot
// run yet (it reads a column an earlier missing step brings) is left for the moment before the step.
QStringList Pendencias(TCvDataBase& db, const PassoAtualizacao& passo, bool adiaQuemNaoRoda) {
    // Goes through the step's checks in their order, and each one that finds rows adds a paragraph
    // with the description, the step and the rows. An empty result means that nothing stands in
    // the step's way. It only reads: correcting the rows is left to the user.
    QStringList pendencias;
    for (const VerificacaoPasso& v : passo.verificacoes) {
        // Each check has a transaction of its own. One that fails does not spoil the next, and a
        // check repeated before its step sees what the earlier steps and other people have
        // committed since.
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        QStringList linhas;
        try {
            linhas = LinhasEncontradas(tr, v);
        } catch (const EDatabaseError&) {
            // In the first pass, adiaQuemNaoRoda is true and a check that cannot run says nothing
            // about the data. It is not lost: the loop of the steps calls Pendencias again with
            // false just before the step.
            if (adiaQuemNaoRoda) continue;
            // Right before its step a check has no reason left to fail, so the database error goes
            // up as it is and the step does not start.
            throw;
        }
        if (!linhas.isEmpty())
            pendencias << u"- %1 (passo %2): %3"_s.arg(Texto(v.descricao), Texto(passo.id), linhas.join(u"; "_s));
    }
    return pendencias;
}

// Ends the upgrade with everything found so far in one message. It never returns, which lets the
// callers go on without an else after it.
[[noreturn]] void Recusa(const QStringList& pendencias) {
    throw EAtualizacaoRecusada(u"O banco de dados não foi atualizado: corrija antes o que segue e rode a atualização "
                               "de novo.\n"_s + pendencias.join(u'\n'));
}

// The other attachments of the database (the engine's own workers left out), one description each:
// who, from which machine and which program. A host still serving an older release keeps its
// procedures in use, and a step that alters them would stop half-way; the owner and SYSDBA see
// every attachment, which is who runs an upgrade.
QStringList OutrasConexoes(TCvDataBase& db) {
    // The monitoring tables show a picture taken when a transaction first reads them. A new
    // transaction at each call is what makes the test before each step see the programs opened or
    // closed meanwhile.
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select trim(MON$USER), trim(MON$REMOTE_ADDRESS), trim(MON$REMOTE_PROCESS), MON$REMOTE_PID "
             "from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> current_connection "
             "and coalesce(MON$SYSTEM_FLAG, 0) = 0 order by MON$ATTACHMENT_ID"_s);
    QStringList conexoes;
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString usuario = q.Fields(0).AsString();
        // the machine, without the port the connection happens to use ("10.0.0.5/51234")
        QString endereco = q.Fields(1).IsNull() ? QString() : q.Fields(1).AsString();
        if (const qsizetype barra = endereco.lastIndexOf(u'/'); barra > 0) endereco.truncate(barra);
        QString programa = q.Fields(2).IsNull() ? QString() : q.Fields(2).AsString();
        // Leaves the program's name without its path, first by "/" and then by "\", so that
        // clients of either system are shown alike. When the sign is absent lastIndexOf gives -1,
        // mid starts at 0 and nothing is cut.
        programa = programa.mid(programa.lastIndexOf(u'/') + 1);
        programa = programa.mid(programa.lastIndexOf(u'\\') + 1);
        // Without a remote address the attachment did not come over the network, and the text says
        // so instead of showing an empty machine. The program and its process number are added
        // only when the engine reports them.
        QString d = usuario + (endereco.isEmpty() ? u" neste computador (acesso direto ao arquivo)"_s
                                                  : u" de "_s + endereco);
        if (!programa.isEmpty())
            d += q.Fields(3).IsNull()
                     ? u", programa %1"_s.arg(programa)
                     : u", programa %1 (processo %2)"_s.arg(programa).arg(q.Fields(3).AsInteger());
        conexoes << d;
    }
    q.Close();
    return conexoes;
}

// Refuses while anyone else is attached: before any change, and again before each step (a host
// started meanwhile would hold what the step alters).
void RecusaOutrasConexoes(TCvDataBase& db, const QString& situacao) {
    // The caller's `situacao` opens the message, because the same refusal means two things: before
    // the first change the database is untouched, while before a later step the earlier ones stay
    // done and recorded. When nobody else is attached it returns and nothing is said.
    const QStringList outras = OutrasConexoes(db);
    if (outras.isEmpty()) return;
    throw EAtualizacaoRecusada(
        u"%1: há %2 outra(s) conexão(ões) aberta(s) com o banco de dados:\n- %3\n"
        "Pare os servidores (scktsrvr) e feche os programas que usam este banco, em todas as máquinas, "
        "e rode a atualização de novo."_s.arg(situacao)
            .arg(outras.size())
            .arg(outras.join(u"\n- "_s)));
}

// Writes one row of the record and leaves the commit to the caller, which may join several rows in
// one transaction. The origin tells how the step got there: 'P' recognised by its mark, 'E' run by
// the upgrade, 'N' written for a new database by ScriptPassosAtualizacao. It does not look whether
// the step is already recorded; AtualizaBancoDados passes only those that are not.
void Registra(TCvTransaction& tr, const QString& passo, char origem) {
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"insert into CV_ATUALIZACOES (PK, PASSO, DATAHORA, ORIGEM) "
             "values (next value for G_CV_ATUALIZACOES, :PASSO, current_timestamp, :ORIGEM)"_s);
    // By position again: 0 is :PASSO and 1 is :ORIGEM, as the insert names them.
    q.Params()[0].SetAsString(passo);
    q.Params()[1].SetAsString(QString(QLatin1Char(origem)));
    q.ExecSQL();
}

// A note's SELECT lists rows for the person who runs it with isql (004 ends with one): the upgrade
// has its own checks and nobody reads the rows, so the script runs without its queries.
QString SemConsultas(const QString& script) {
    // The script is split into statements first, so that a SELECT inside a procedure's body, or
    // after an INSERT, is part of a longer statement and is not taken for a query of its own.
    const std::vector<ScriptStatement> comandos = SplitSqlScript(script);
    const auto consulta = [](const ScriptStatement& c) {
        // Only a statement that begins with SELECT is left out, in capitals or not. The blanks and
        // line breaks before it are ignored.
        return c.text.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive);
    };
    // A script without such queries goes on exactly as it was written, with its own SET TERM
    // lines. Only the others are put together again.
    if (std::none_of(comandos.begin(), comandos.end(), consulta)) return script;
    // Written again with a terminator that nothing in the text holds.
    QString fim = u"@FIM@"_s;
    // Adds one "@" at a time until the text does not contain the terminator: "@FIM@", then
    // "@FIM@@". A terminator found inside a statement would cut it in two.
    while (script.contains(fim))
        fim += u'@';
    // The new terminator is needed because the statements may hold semicolons, as procedure bodies
    // do. With ";" between them, such a body would be split at its first line.
    QString semConsultas = u"SET TERM %1 ;\n"_s.arg(fim);
    // The statements keep their order. The line break before the terminator matters when a
    // statement ends in a "--" comment: on the same line the terminator would be part of the
    // comment and the next statement would be joined to this one.
    for (const ScriptStatement& c : comandos)
        if (!consulta(c)) semConsultas += c.text + u'\n' + fim + u'\n';
    return semConsultas;
}

// Goes through the public function so that every script of the upgrade, including the record's and
// the statistics', is loaded, freed of queries and named in the same way.
void Roda(TCvDataBase& db, const QString& recurso) {
    RodaScriptAtualizacao(db, recurso);
}

// The notices are optional: without a callback the upgrade runs the same and says nothing. It has
// no other effect, so the calls can be placed anywhere between the steps.
void Avisa(const OpcoesAtualizacao& o, const QString& texto) {
    if (o.aviso) o.aviso(texto);
}

}  // namespace

// Takes a resource path, such as ":/db/sql/015_atualizacoes_banco.sql", and runs the script on the
// open database. Errors are not caught here: they reach the caller, and in the upgrade that leaves
// the step without record.
void RodaScriptAtualizacao(TCvDataBase& db, const QString& recurso) {
    ScriptOptions so;
    // The name given to the executor is what follows the last slash, here
    // "015_atualizacoes_banco.sql". A path without slash is used whole, since -1 + 1 starts at 0.
    so.scriptName = recurso.mid(recurso.lastIndexOf(u'/') + 1);
    ExecuteSqlScript(db, SemConsultas(LeScriptBancoDados(recurso)), so);
}

// Gives the list itself and not a copy. It lives as long as the program, so the reference, and
// pointers to its steps, can be kept.
const std::vector<PassoAtualizacao>& PassosAtualizacao() {
    return kPassos;
}

// For a database created with the current structure, which has nothing to upgrade. Recording every
// step as 'N' makes AtualizaBancoDados find them registered and leaves its list of missing steps
// empty. The table and the generator must exist before this text is run.
QString ScriptPassosAtualizacao() {
    QString script = u"-- A new database has every upgrade step.\n"_s;
    // The step's name goes straight between the quotes of the INSERT, so a name in kPassos cannot
    // hold an apostrophe.
    for (const PassoAtualizacao& p : kPassos)
        script += u"INSERT INTO CV_ATUALIZACOES (PK, PASSO, DATAHORA, ORIGEM) "
                  "VALUES (NEXT VALUE FOR G_CV_ATUALIZACOES, '%1', CURRENT_TIMESTAMP, 'N');\n"_s.arg(Texto(p.id));
    script += u"COMMIT;\n"_s;
    return script;
}

// Gives the names of the recorded steps, whatever their origin. The list is empty both when the
// table does not exist and when it has no rows; AtualizaBancoDados treats the two as a database
// without record.
QStringList PassosRegistrados(TCvDataBase& db) {
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    QStringList passos;
    // The table is looked for first, because selecting from one that is missing would be an error
    // and not an empty answer.
    if (!TemRegistro(tr)) return passos;
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"select PASSO from CV_ATUALIZACOES order by PASSO"_s);
    // Trimmed, because the names are then compared for equality with those of kPassos and a
    // trailing blank would make a done step look missing.
    for (q.Open(); !q.Eof(); q.Next())
        passos << q.Fields(0).AsString().trimmed();
    q.Close();
    return passos;
}

// The whole upgrade. Up to the point where the record is created it only reads, and each refusal
// there leaves the database as it was. From there on each step is recorded as soon as it is done,
// so after a stop the next call goes on from the step that failed. The result tells which steps
// were recognised and which were run, the forms added and whether the statistics were renewed.
ResultadoAtualizacao AtualizaBancoDados(TCvDataBase& db, const OpcoesAtualizacao& o) {
    ResultadoAtualizacao r;
    {
        // Another program's database (or an empty one) would take the record and fail at the first step.
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        // Both tables are required, as one of them alone could belong to some other database. The
        // mark of a step serves here as a plain test of existence.
        if (!MarcaPresente(tr, Tabela("EMPRESAS")) || !MarcaPresente(tr, Tabela("TITULOPAGARRECEBER")))
            throw EAtualizacaoRecusada(u"O banco de dados %1 não tem as tabelas do sistema: não é um banco do "
                                       "Lumetra, e não foi mudado."_s.arg(db.DatabaseName()));
    }
    // Before reading the record or the checks: with someone else attached the data could change
    // between a check and its step.
    RecusaOutrasConexoes(db, u"O banco de dados não foi atualizado"_s);
    QStringList registrados = PassosRegistrados(db);
    // True also for a record that exists without rows, which is what is left if a run stops
    // between creating the table and filling it. The next run then recognises the steps by their
    // marks again.
    const bool semRegistro = registrados.isEmpty();

    // A database without record: which steps its work shows were run by hand. Nothing is written
    // before the checks pass.
    QSet<QString> reconhecidos;
    // The marks are read only while there is no record. Once it has a row, the record alone
    // decides, and a step left half-way is not taken for done because its table already exists.
    if (semRegistro) {
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        // Each step is judged by its own mark, not by its place in the list. A database where 003
        // and 005 were run by hand but not 004 has only 004 among the missing of those three.
        for (const PassoAtualizacao& p : kPassos)
            if (MarcaPresente(tr, p.marca)) reconhecidos.insert(Texto(p.id));
    }
    std::vector<const PassoAtualizacao*> faltam;
    // Keeps the order of kPassos, which the steps depend on. Names in the record that the list
    // does not have are ignored. The pointers stay good because the list does not change.
    for (const PassoAtualizacao& p : kPassos) {
        const QString id = Texto(p.id);
        if (!registrados.contains(id) && !reconhecidos.contains(id)) faltam.push_back(&p);
    }

    // Everything to put right, found at once, before any change.
    QStringList pendencias;
    // With true, a check that cannot run yet is passed over. The findings of every missing step
    // are gathered before the refusal, so the user corrects them in one round.
    for (const PassoAtualizacao* p : faltam)
        pendencias << Pendencias(db, *p, true);
    if (!pendencias.isEmpty()) Recusa(pendencias);
    // A step such as 049 names an action that only the program can do. Without the callback it
    // would stop after its scripts had run, so the lack of it is refused here, before the first
    // change.
    for (const PassoAtualizacao* p : faltam)
        if (p->acaoPrograma && !o.acaoPrograma)
            throw EAtualizacaoRecusada(u"O passo %1 precisa das regras do programa (%2): rode a atualização com "
                                       "lumetra-admin upgrade. O banco não foi mudado."_s
                                           .arg(Texto(p->id), Texto(p->acaoPrograma)));

    if (semRegistro) {
        // The question is asked in a transaction of its own, committed at once, so that no reading
        // of ours is still open when the script creates the table.
        TCvTransaction leitura(db, TransactionMode::ReadOnly);
        // False when an earlier run created the table and stopped before filling it. Creating it
        // again would fail, so only the rows are written then.
        const bool criar = !TemRegistro(leitura);
        leitura.Commit();
        if (criar) {
            Avisa(o, u"Criando o registro das atualizações do banco (%1)."_s.arg(kTabelaRegistro));
            Roda(db, kScriptRegistro);
            // As sql/990_leitura.sql gives the reading user every table of a new database.
            ExecuteSqlScript(db, u"GRANT SELECT ON TABLE CV_ATUALIZACOES TO USER %1;"_s.arg(UsuarioLeituraBanco()));
        }
        // The recognised steps are recorded in a single transaction: all of them or none. A
        // partial record would make the next run skip the marks and run again, by script, steps
        // that were done by hand.
        TCvTransaction tr(db);
        for (const PassoAtualizacao& p : kPassos)
            if (reconhecidos.contains(Texto(p.id))) {
                Registra(tr, Texto(p.id), 'P');
                r.reconhecidos << Texto(p.id);
            }
        tr.Commit();
        if (!r.reconhecidos.isEmpty())
            Avisa(o, u"Passos que o banco já tinha (feitos à mão): %1."_s.arg(r.reconhecidos.join(u", "_s)));
    }

    // One step at a time, from the tests to the record. A step starts only after the one before it
    // was committed as done, so an error ends the upgrade with the record matching the steps
    // completed.
    for (const PassoAtualizacao* p : faltam) {
        const QString id = Texto(p->id);
        RecusaOutrasConexoes(db, u"A atualização parou antes do passo %1 (os anteriores ficaram feitos e "
                                 "registrados)"_s.arg(id));
        // Repeated with false: columns brought by the earlier steps now exist, so checks postponed
        // at the start can answer, and those that passed then are asked again because the data may
        // have changed since.
        const QStringList agora = Pendencias(db, *p, false);
        if (!agora.isEmpty()) Recusa(agora);
        Avisa(o, u"Passo %1"_s.arg(id));
        // In the order the step lists them, as a later script may use what an earlier one creates.
        // Some scripts, such as sql/990_leitura.sql, appear in several steps and run again in
        // each.
        for (const char* script : p->scripts) {
            Avisa(o, u"  %1"_s.arg(Texto(script)));
            // The list keeps paths relative to the resource folder:
            // "sql/096_cadastros_bancarios.sql" becomes ":/db/sql/096_cadastros_bancarios.sql".
            Roda(db, u":/db/"_s + Texto(script));
        }
        // After the scripts, since the action works on the structure they leave. The callback is
        // not tested here because the loop before the first change has already refused the upgrade
        // when it is absent. An exception in it leaves the step without record.
        if (p->acaoPrograma) {
            Avisa(o, u"  %1"_s.arg(Texto(p->acaoPrograma)));
            o.acaoPrograma(Texto(p->acaoPrograma), db);
        }
        // Step 048 is the one that asks for this. Without a positive number of pages in the
        // options the cache is left as it is, and the step still counts as done. The call takes
        // the database's name and the login from the options, not the open connection, so they
        // have to refer to the same database as `db`.
        if (p->cachePaginas && o.paginasCache > 0) {
            Avisa(o, u"  cache de %1 páginas"_s.arg(o.paginasCache));
            SetPageBuffers(o.banco, o.usuario, o.senha, o.paginasCache);
        }
        // The record comes last, in its own transaction. If a script, the action or the cache
        // fails, the step is not written as done and the next run begins it again at its first
        // script.
        TCvTransaction tr(db);
        Registra(tr, id, 'E');
        tr.Commit();
        r.executados << id;
    }

    // The program's forms (adds only what is missing, fills an empty caption).
    {
        // A new transaction for each count, so that the second one sees the forms the script has
        // added and committed.
        auto forms = [&db] {
            TCvTransaction tr(db, TransactionMode::ReadOnly);
            return Contagem(tr, u"select count(*) from FORMS"_s);
        };
        // The count is taken before the script because the script does not tell what it inserted.
        // It runs at every call, even with no step missing, so forms new to the program reach a
        // database already up to date.
        const int antes = forms();
        Roda(db, QString::fromLatin1(ScriptFormsBancoDados));
        // Only added rows show in the difference: from 120 to 123 it gives 3. A caption filled in
        // an existing form leaves it at 0.
        r.formsAcrescentados = forms() - antes;
        if (r.formsAcrescentados > 0) Avisa(o, u"Formulários acrescentados: %1."_s.arg(r.formsAcrescentados));
    }

    // Renewed only when a step was run or a form was added. Steps merely recognised by their marks
    // change no data, and a call that found nothing to do ends without this work.
    if (!r.executados.isEmpty() || r.formsAcrescentados > 0) {
        Avisa(o, u"Estatísticas dos índices"_s);
        Roda(db, QString::fromLatin1(ScriptEstatisticasIndices));
        r.estatisticas = true;
    }
    return r;
}
