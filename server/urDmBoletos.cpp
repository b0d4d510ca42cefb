#include "server/urDmBoletos.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "platform/remote/Protocol.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibProvidersSessao.h"
#include "server/LibSomenteInclusao.h"
#include "server/LibSqlTitulos.h"
#include "server/RegistroModulos.h"
#include "server/urDmCadastrosEntidades.h"

#include <QDate>
#include <QThread>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QStringList Nomes(const QString& texto) {
    return texto.split(u' ', Qt::SkipEmptyParts);
}

const QString kBoletos =
    u"PK FK_CARTEIRASCONTACORRENTE FK_EMPRESAS NOSSONUMERO NUMERODOCUMENTO VALOR VALORABATIMENTO EMISSAO "
    "VENCIMENTO PERCDESCONTO VALORDESCONTO LIMITEDESCONTO PERCMULTA PERCMORA INSTRUCOESADICIONAIS "
    "VALORNOMINAL DATARECEBIMENTO DATACREDITO VALORDESCONTOCONCEDIDO VALORJUROSRECEBIDO VALORMORARECEBIDO "
    "VALORDESPESACOBRANCA FK_ENTIDADES DIGITOVERIFICADOR FK_INSTRUCOESCNAB1 FK_INSTRUCOESCNAB2 "
    "FK_INSTRUCOESCNAB3 FK_INSTRUCOESCNAB4 DATAMULTA DATAMORA"_s;
const QString kHistoricoBoleto = u"PK FK_LOTEBOLETOS FK_BOLETOS DATA FK_STATUSBOLETO OBSERVACAO"_s;
const QString kBoletoParcela = u"PK FK_BOLETOS FK_PARCPAGARRECEBER"_s;
const QString kLoteBoletos =
    u"PK FK_EMPRESAS CODIGO ARQUIVO DATAPROCESSAMENTO HORAPROCESSAMENTO ENVIORETORNO "
    "FK_CONTACORRENTE FK_CARTEIRASCONTACORRENTE CODIGOREMESSA RESUMOARQUIVO REPETICAOARQUIVO"_s;
// What the return file writes into a boleto, and only it (the register shows them read-only): the
// bank's receipt (the nosso número apart). The boleto's own value, document and issue date are the
// register's, and a settled boleto is frozen there: the return's packet never changes them.
const QString kBoletoRetorno = u"VALORNOMINAL DATARECEBIMENTO DATACREDITO VALORDESCONTOCONCEDIDO "
                               "VALORJUROSRECEBIDO VALORMORARECEBIDO VALORDESPESACOBRANCA"_s;
const QString kBaixa =
    u"PK FK_HISTORICOS FK_EMPRESAS FK_CONTACORRENTE FK_USUARIO FK_TIPOPAGAMENTORECEBIMENTO "
    "FK_LOTEBOLETOS NUMEROBAIXA DOCUMENTOBAIXA DATABAIXA OBSERVACAO DESCRICAOHISTORICO "
    "PAGARRECEBER VALORPAGOBAIXA SUPRIMEINSERTMVTOBANCO"_s;
const QString kParcelasPagas = u"PK FK_PARCELAPAGARRECEBER FK_BAIXAPAGARRECEBER FK_ENTIDADES VALORJUROS "
                               "VALORDESCONTO VALORABATIMENTOS VALORMORA VALORBAIXA BAIXATOTAL VALORPARCELA "
                               "VALORPARCELAPAGO"_s;
const QString kHistoricoParcela = u"PK FK_PARCPAGARRECEBER FK_STATUSPARCPAGARRECEBER DATA OBSERVACAO"_s;
const QString kMovimento =
    u"PK FK_EMPRESAS FK_HISTORICOS FK_CONTACORRENTE FK_BAIXAPAGARRECEBER DATACOMPENSACAO "
    "DATAEMISSAO DEBITOCREDITO DESCRICAOHISTORICO DOCUMENTO IDLCTOBANCO VALOR VINCULADO"_s;
// What a client that changes or deletes a stored row through the return's providers is told.
const QString kRetornoSoInclui =
    u"O retorno de cobrança só inclui baixas, ocorrências e lançamentos: os já gravados não são alterados nem "
    "excluídos por ele."_s;
const QString kApropriacao = u"PK FK_MOVTOCONTACORRENTE FK_CLASSFINANCEIRA FK_EMPRESAS DATA DEBITOCREDITO "
                             "DESCRICAOHISTORICO PERCENTUAL VALOR"_s;

QString Lista(const QString& colunas, const QString& alias) {
    return ColunasCom(alias, Nomes(colunas));
}

// The company of the instalment :PK (its título's).
const QString kEmpresaDaParcela = u"select T.FK_EMPRESAS from PARCPAGARRECEBER P\n"
                                  "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
                                  "where P.PK = :PK"_s;
// The company of the wallet :PK (its account's).
const QString kEmpresaDaCarteira = u"select C.FK_EMPRESAS from CARTEIRASCONTACORRENTE W\n"
                                   "join CONTACORRENTE C on C.PK = W.FK_CONTACORRENTE\n"
                                   "where W.PK = :PK"_s;

// A nosso número without blanks and leading zeros: the digits that give its value.
QString ValorNumero(const QString& expressao) {
    return u"trim(leading '0' from trim(coalesce(%1, '')))"_s.arg(expressao);
}

// One whole number read by `sql` (its one marker :PK) in the transaction of the row being applied;
// the text of its second column, when it has one. Nothing: no such row.
std::optional<std::pair<int, QString>> LeLinha(const TLinhaAplicada& l, const QString& sql, qint64 pk) {
    if (!l.Query || !l.Query->Database()) return std::nullopt;
    TCvTransaction* tr = l.Query->Transaction();
    const TSuspendeAutoStop semFim(tr);
    TCvQuery q;
    q.SetDatabase(l.Query->Database());
    q.SetTransaction(tr);
    q.SetSQL(sql);
    q.ParamByName(u"PK").SetAsLargeInt(pk);
    q.Open();
    std::optional<std::pair<int, QString>> r;
    if (!q.Eof())
        r = std::pair{q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger(),
                      q.FieldCount() > 1 ? q.Fields(1).AsString().trimmed() : QString()};
    q.Close();
    return r;
}

// The current status of the stored boleto `pk` (the history's, by the database) with its
// description.
std::optional<std::pair<int, QString>> StatusDoBoleto(const TLinhaAplicada& l, qint64 pk) {
    return LeLinha(l,
                   u"select SB.FK_STATUS, S.DESCRICAO from P_STATUSBOLETO(:PK) SB\n"
                   "left join STATUSBOLETO S on S.PK = SB.FK_STATUS"_s,
                   pk);
}

// A settled boleto is frozen for the register: neither it nor its instalments or history change,
// and it is not deleted (`exclusao`), whatever the packet says.
void ConfereBoletoLiquidado(const TLinhaAplicada& l, std::optional<qint64> boleto, bool exclusao) {
    if (!boleto) return;
    const auto status = StatusDoBoleto(l, *boleto);
    if (status && status->first == 7)
        throw Exception((exclusao ? u"Boleto não pode ser excluido pois seu Status é "_s
                                  : u"Boleto não pode ser alterado pois seu Status é "_s) +
                        status->second);
}

// A boleto is written for the instalment's due date as the form read it (the instalment row's
// DATAVENCIMENTO that the generation and the register send with a new link): another station may
// have moved the due date since, and the boleto would charge fine and interest from the old one.
// The instalment is read locked, so that the date stays as checked until the boleto is committed.
void ConfereVencimentoParcela(const TLinhaAplicada& l) {
    if (l.Tipo != 2 && !(l.Tipo == 1 && l.Escreve(u"FK_PARCPAGARRECEBER"))) return;
    const std::optional<qint64> parcela = l.ChaveNova(u"FK_PARCPAGARRECEBER");
    const std::optional<double> lido = l.DataDepois(u"DATAVENCIMENTO");
    if (!parcela || !lido) return;
    const auto atual = LeLinha(l,
                               u"select datediff(day from date '1899-12-30' to P.DATAVENCIMENTO),\n"
                               "  trim(coalesce(P.DOCUMENTOPARCELA, ''))\n"
                               "from PARCPAGARRECEBER P where P.PK = :PK\n"
                               "with lock"_s,
                               *parcela);
    if (!atual || atual->first == int(std::floor(*lido))) return;
    throw Exception(
        u"O vencimento da parcela %1 foi alterado para %2 por outro usuário. Pesquise as parcelas "
        "novamente."_s.arg(atual->second,
                           QDate(1899, 12, 30).addDays(atual->first).toString(u"dd/MM/yyyy"_s)));
}

// The date rules of a manual row (status 5 or 6) against the boleto's issue date and the rows
// already kept, as the register checks them before it posts: a cancellation repeated or placed
// before another event, a change after a cancellation or settlement or before the boleto was
// generated. Checked when the row's status, date or boleto is written.
void ConfereDataHistoricoManual(const TLinhaAplicada& l, int status) {
    if (l.Tipo != 2 &&
        !(l.Tipo == 1 && (l.Escreve(u"DATA") || l.Escreve(u"FK_STATUSBOLETO") || l.Escreve(u"FK_BOLETOS"))))
        return;
    const std::optional<qint64> boleto = l.ChaveNova(u"FK_BOLETOS");
    const std::optional<double> data = l.DataDepois(u"DATA");
    if (!boleto || !data || !l.Query || !l.Query->Database()) return;
    const double dia = std::floor(*data);
    TCvTransaction* tr = l.Query->Transaction();
    const TSuspendeAutoStop semFim(tr);
    TCvQuery q;
    q.SetDatabase(l.Query->Database());
    q.SetTransaction(tr);
    q.SetSQL(u"select EMISSAO from BOLETOS where PK = :PK"_s);
    q.ParamByName(u"PK").SetAsLargeInt(*boleto);
    q.Open();
    const bool antesDaEmissao =
        !q.Eof() && !q.Fields(0).IsNull() && dia < std::floor(q.Fields(0).AsDateTime());
    q.Close();
    if (antesDaEmissao) throw Exception(u"Data do histórico não pode ser menor que a data de emissão."_s);
    q.SetSQL(u"select H.FK_STATUSBOLETO, H.DATA, S.DESCRICAO from HISTORICOBOLETO H\n"
             "left join STATUSBOLETO S on S.PK = H.FK_STATUSBOLETO\n"
             "where H.FK_BOLETOS = :B and H.PK is distinct from :P\n"
             "order by H.DATA, H.PK"_s);
    q.ParamByName(u"B").SetAsLargeInt(*boleto);
    const std::optional<qint64> propria = l.Tipo == 1 ? l.ChaveOriginal(u"PK") : l.ChaveNova(u"PK");
    q.ParamByName(u"P").SetAsLargeInt(propria.value_or(0));
    q.Open();
    QString conflito;
    for (; !q.Eof() && conflito.isEmpty(); q.Next()) {
        const int existente = q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
        const double diaExistente = q.Fields(1).IsNull() ? 0 : std::floor(q.Fields(1).AsDateTime());
        const bool fim = existente == 5 || existente == 7;
        const char16_t* final = nullptr;
        if (status == 5) {
            if (fim)
                final = u" já cadastrado.";
            else if (dia < diaExistente)
                final = u" cadastrado em data posterior.";
        } else if (fim && dia > diaExistente) {
            final = u" cadastrado em data anterior.";
        } else if (existente == 1 && dia < diaExistente) {
            final = u" cadastrado em data posterior.";
        }
        if (final)
            conflito = u"Histórico: ["_s + QString::number(existente) + u"]-"_s +
                       q.Fields(2).AsString().trimmed() + QString::fromUtf16(final);
    }
    q.Close();
    if (!conflito.isEmpty()) throw Exception(conflito);
}

// The register keeps by hand only the "Cancelado" (5) and "Alterado" (6) rows of a boleto's
// history; the other statuses are written by the bank's files, and "Boleto Gerado" (1) with a new
// boleto. A "Boleto Gerado" row may still take a new date (it follows the boleto's issue date).
// The stored row decides what a change or deletion touches, not what the client says it read.
void ConfereHistoricoManual(const TLinhaAplicada& l) {
    const auto manual = [](int status) { return status == 5 || status == 6; };
    std::optional<std::pair<int, QString>> guardado;
    if (l.Tipo == 1 || l.Tipo == 3)
        if (const auto pk = l.ChaveOriginal(u"PK"))
            guardado =
                LeLinha(l, u"select FK_STATUSBOLETO, FK_BOLETOS from HISTORICOBOLETO where PK = :PK"_s, *pk);
    if (l.TipoMestre != 2) {
        const std::optional<qint64> boleto =
            guardado ? std::optional<qint64>(guardado->second.toLongLong()) : l.ChaveNova(u"FK_BOLETOS");
        ConfereBoletoLiquidado(l, boleto, l.TipoMestre == 3);
    }
    // the rows of a boleto deleted with it go with it
    if (l.Tipo == 3 && l.TipoMestre == 3) return;
    const int antigo = guardado ? guardado->first : 0;
    const int novo = int(l.ChaveNova(u"FK_STATUSBOLETO").value_or(0));
    if (l.Tipo == 3 && guardado && !manual(antigo)) throw Exception(u"Histórico não pode ser excluido."_s);
    if (l.Tipo == 1 && guardado && !manual(antigo) && !(antigo == 1 && novo == 1))
        throw Exception(u"Histórico não pode ser alterado."_s);
    const bool novoBoleto = l.Tipo == 2 && l.TipoMestre == 2 && novo == 1;
    if ((l.Tipo == 2 || (l.Tipo == 1 && antigo != 1)) && !manual(novo) && !novoBoleto)
        throw Exception(
            u"Manutenção manual do Histórico do Boleto aceita apenas Status [5]-Cancelado ou [6]-Alterado"_s);
    if (l.Tipo != 3 && manual(novo)) ConfereDataHistoricoManual(l, novo);
}

// A remittance batch goes only while none of its boletos moved on at the bank (a current status of
// 1, 2 or 4), whoever sends the delete: the batch's history row a client deletes before the batch
// is judged with its own row still there, and the batch by the rows left to it.
const QString kRemessaComBoletoAdiante = u"Existem boletos que não se encontram em aberto."_s;

// Refuses the deletion of the row `l` when `sql` (its key in :PK) finds a boleto of a remittance
// that moved on.
void RecusaRemessaAdiante(const TLinhaAplicada& l, const QString& sql) {
    if (l.Tipo != 3) return;
    const auto pk = l.ChaveOriginal(u"PK");
    if (pk && LeLinha(l, sql, *pk)) throw Exception(kRemessaComBoletoAdiante);
}

void ConfereExclusaoRemessa(const TLinhaAplicada& l) {
    RecusaRemessaAdiante(l, u"select first 1 1 from LOTEBOLETOS L\n"
                            "join HISTORICOBOLETO H on H.FK_LOTEBOLETOS = L.PK\n"
                            "where L.PK = :PK and trim(coalesce(L.ENVIORETORNO, '')) = 'E'\n"
                            "  and (select S.FK_STATUS from P_STATUSBOLETO(H.FK_BOLETOS) S) not in (1, 2, 4)"_s);
}

void ConfereExclusaoLinhaRemessa(const TLinhaAplicada& l) {
    RecusaRemessaAdiante(l, u"select first 1 1 from HISTORICOBOLETO H\n"
                            "join LOTEBOLETOS L on L.PK = H.FK_LOTEBOLETOS\n"
                            "where H.PK = :PK and trim(coalesce(L.ENVIORETORNO, '')) = 'E'\n"
                            "  and (select S.FK_STATUS from P_STATUSBOLETO(H.FK_BOLETOS) S) not in (1, 2, 4)"_s);
}

bool ErroDeTravamento(const ERemoteError& e) {
    if (e.SqlCode() == -901 || e.SqlCode() == -913) return true;
    for (qint64 g : e.GdsCodes())
        if (g == fb::FbGds::LockConflict || g == fb::FbGds::Deadlock || g == fb::FbGds::UpdateConflict)
            return true;
    return false;
}

// A provider of the module's shared transaction. When the client has begun it, a read runs in it
// and leaves it open: only the client's commit or rollback ends it (a read would otherwise commit
// half of what the client is doing). Without the client's transaction a read commits on close.
class TProviderTransacaoCliente : public TCvDataSetProvider {
public:
    using TCvDataSetProvider::TCvDataSetProvider;
    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override {
        TCvTransaction* t = DataSet ? DataSet->Transaction() : nullptr;
        const TSuspendeAutoStop semFim(t && t->Active() ? t : nullptr);
        return TCvDataSetProvider::GetRecords(params, commandText, count, metadataOnly, outParams);
    }
};

// The draw of the next nosso número. The number is taken in the transaction of the boleto's
// apply: a rollback gives it back. A second station drawing from the same wallet meets the lock on
// the wallet's sequence row and waits for the first one's transaction the way an apply does
// (every 200 ms, 15 times) before giving up with the lock conflict.
class TProviderProxNumBoleto : public TProviderTransacaoCliente {
public:
    using TProviderTransacaoCliente::TProviderTransacaoCliente;
    static constexpr int kTentativas = 15;
    static constexpr int kIntervaloMs = 200;

    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override {
        TCvTransaction* t = DataSet ? DataSet->Transaction() : nullptr;
        const bool propria = t && !t->Active();
        for (int tentativa = 0;; ++tentativa) {
            try {
                return TProviderTransacaoCliente::GetRecords(params, commandText, count, metadataOnly,
                                                             outParams);
            } catch (const ERemoteError& e) {
                // A draw of its own starts again from nothing; the client's transaction stays.
                if (propria && t->Active()) t->Rollback();
                if (!ErroDeTravamento(e) || tentativa >= kTentativas) throw;
            }
            QThread::msleep(kIntervaloMs);
        }
    }
};

// The record of the boletos sent by e-mail. No client writes it through a delta: the one request
// (kRegistraEnvioEmailBoleto) names the boleto and the addresses it went to, and the server writes
// the row with the boleto's own company, the connection's user and its own clock, in a transaction
// of its own committed before it answers, for a boleto of one of the user's companies only. Its
// reading lists one boleto's sends.
class TProviderEnvioEmailBoleto : public TProviderSomenteLeitura {
public:
    using TProviderSomenteLeitura::TProviderSomenteLeitura;

    QVariant DataRequest(const QVariant& input) override {
        const QVariantList pedido = input.toList();
        if (pedido.isEmpty() || pedido[0].toString() != QLatin1String(kRegistraEnvioEmailBoleto))
            return TProviderSomenteLeitura::DataRequest(input);
        if (pedido.size() != 3 && pedido.size() != 4)
            throw Exception(u"Pedido desconhecido ao provedor %1."_s.arg(Name()));
        const QString programa = pedido.size() == 4 ? pedido[3].toString() : u"N"_s;
        if (programa != u"S"_s && programa != u"N"_s)
            throw Exception(u"Pedido desconhecido ao provedor %1."_s.arg(Name()));
        TSession* sessao = Sessao();
        if (!sessao || !sessao->Autenticado || sessao->PkUsuario <= 0)
            throw Exception(u"Usuário não identificado."_s);
        if (!DataSet || !DataSet->Database()) throw Exception(u"Provedor sem banco de dados."_s);
        const std::optional<TChaveLida> chave = ChaveDoTexto(pedido[1].toString());
        if (!chave || chave->Nula || chave->Valor <= 0 || chave->Valor > std::numeric_limits<int>::max())
            throw Exception(u"Boleto não encontrado."_s);
        // what the e-mail was addressed to; the column keeps the first 4000 characters
        const QString enderecos = pedido[2].toString().trimmed().left(4000);
        TCvDataBase& banco = *DataSet->Database();
        try {
            TCvTransaction t(banco);
            TCvQuery q;
            q.SetDatabase(&banco);
            q.SetTransaction(&t);
            q.SetSQL(u"select FK_EMPRESAS from BOLETOS where PK = :PK"_s);
            q.ParamByName(u"PK").SetAsInteger(int(chave->Valor));
            q.Open();
            if (q.Eof()) throw Exception(u"Boleto não encontrado."_s);
            const int empresa = q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
            q.Close();
            if (empresa <= 0 || !DireitoEscopo(&banco, *sessao, TChaveEscopo::Empresa, empresa))
                throw Exception(MensagemSemDireitoEmpresa(*sessao));
            q.SetSQL(u"select next value for G_BOLETOENVIOEMAIL from RDB$DATABASE"_s);
            q.Open();
            const int pk = q.Fields(0).AsInteger();
            q.Close();
            q.SetSQL(
                u"insert into BOLETOENVIOEMAIL (PK, FK_BOLETOS, FK_EMPRESAS, FK_USUARIOS, DATAHORAENVIO, "
                "ENDERECOS, PROGRAMAEMAIL)\n"
                "values (:PK, :FK_BOLETOS, :FK_EMPRESAS, :FK_USUARIOS, current_timestamp, :ENDERECOS, "
                ":PROGRAMAEMAIL)"_s);
            q.ParamByName(u"PK").SetAsInteger(pk);
            q.ParamByName(u"FK_BOLETOS").SetAsInteger(int(chave->Valor));
            q.ParamByName(u"FK_EMPRESAS").SetAsInteger(empresa);
            q.ParamByName(u"FK_USUARIOS").SetAsInteger(sessao->PkUsuario);
            q.ParamByName(u"ENDERECOS").SetAsString(enderecos);
            q.ParamByName(u"PROGRAMAEMAIL").SetAsString(programa);
            q.ExecSQL();
            t.Commit();
            return pk;
        } catch (const EDatabaseError& e) {
            throw ErroRemotoDoBanco(e);
        }
    }
};

TCvDataSetProvider& ProviderCliente(TrDmAbstractLumetra& m, const QString& nome, TCvQuery* q) {
    return static_cast<TCvDataSetProvider&>(
        m.AddProvider(std::make_unique<TProviderTransacaoCliente>(nome, q)));
}

TCvDataSetProvider& SomenteLeitura(TrDmAbstractLumetra& m, const QString& nome, TCvQuery* q) {
    return static_cast<TCvDataSetProvider&>(
        m.AddProvider(std::make_unique<TProviderSomenteLeitura>(nome, q)));
}

// The receivable instalments that may get a boleto or go to the bank: company, payment kind 6
// (boleto/duplicate), the current status not among `statusFora`, the instalment's boleto status
// among `statusBoleto`; the título, entity and client group (0: any) and the dates (zero date:
// no bound). `filtraTituloGrupo` false leaves out the título and group filters.
QString SelectParcelasBoleto(const QString& colunas, const QString& statusFora, const QString& statusBoleto,
                             bool filtraTituloGrupo) {
    QString s = u"select %1\n"
                "from PARCPAGARRECEBER P\n"
                "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
                "%2\n"
                "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
                "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
                "where T.FK_EMPRESAS = :iFk_Empresas\n"
                "  and T.PAGARRECEBER = 'R'\n"_s.arg(colunas, JuncaoStatusAtual(u"P"_s));
    if (filtraTituloGrupo) s += u"  and (:iFK_TituloReceber = 0 or T.PK = :iFK_TituloReceber)\n"_s;
    s += u"  and (:iFK_Entidades = 0 or T.FK_ENTIDADES = :iFK_Entidades)\n"_s;
    if (filtraTituloGrupo)
        s += u"  and (:iFK_GrupoClientes = 0 or E.FK_GRUPOENTIDADESCLIENTE = :iFK_GrupoClientes)\n"_s;
    s += u"  and "_s + LimiteData(u"T.DATAEMISSAO"_s, u">="_s, u"dEmissaoInicial"_s) + u"\n  and "_s +
         LimiteData(u"T.DATAEMISSAO"_s, u"<="_s, u"dEmissaoFinal"_s) + u"\n  and "_s +
         LimiteData(u"P.DATAVENCIMENTO"_s, u">="_s, u"dVctoInicial"_s) + u"\n  and "_s +
         LimiteData(u"P.DATAVENCIMENTO"_s, u"<="_s, u"dVctoFinal"_s) +
         u"\n  and coalesce(P.FK_TIPOPAGAMENTORECEBIMENTO, T.FK_TIPOPAGAMENTORECEBIMENTO) = 6\n"
         "  and SA.FK_STATUS not in (%1)\n"
         "  and (select SB.FK_STATUS from P_STATUSBOLETOPARCELA(P.PK) SB) in (%2)\n"
         "order by P.DATAVENCIMENTO, P.DOCUMENTOPARCELA, P.PK"_s.arg(statusFora, statusBoleto);
    return s;
}

// A query whose dataset is always empty (the return's writers insert through it), with the
// four statements of its table.
TCvQuery* Vazia(TrDmAbstractLumetra& m, const QString& nome, TCvTransaction* t, const QString& tabela,
                const QString& colunas) {
    TCvQuery* q =
        m.NovaQuery(nome, t, u"select %1\nfrom %2 X\nwhere 1 = 0"_s.arg(Lista(colunas, u"X"_s), tabela));
    m.AtualizaTabela(q, tabela, Nomes(colunas));
    return q;
}

// Two numbers without leading zeros (SQL texts) compared by value: `n` not below (`operador` ">=")
// or not above ("<=") `limite`, the longer number the greater.
QString NumeroAteLimite(const QString& n, const QString& operador, const QString& limite) {
    const QString maior = operador == u">="_s ? u">"_s : u"<"_s;
    return u"(char_length(%1) %3 char_length(%2) or (char_length(%1) = char_length(%2) and %1 %4 %2))"_s.arg(
        n, limite, maior, operador);
}

// Whether boleto `b`'s number, alone or followed by its check digit (without leading zeros), lies
// between the text parameters `de` and `ate` compared as numbers (leading zeros aside, length,
// then text); no bound (`de` null, empty or zero): every boleto.
QString NumeroNaFaixa(const QString& b, const QString& de, const QString& ate) {
    const QString numero = ValorNumero(b + u".NOSSONUMERO"_s);
    const QString comDigito = u"(%1 || trim(coalesce(%2.DIGITOVERIFICADOR, '')))"_s.arg(numero, b);
    const QString inicio = ValorNumero(u"cast(:%1 as varchar(30))"_s.arg(de));
    const QString fim = ValorNumero(u"cast(:%1 as varchar(30))"_s.arg(ate));
    const auto entre = [&](const QString& n) {
        return u"(%1\n      and %2)"_s.arg(NumeroAteLimite(n, u">="_s, inicio), NumeroAteLimite(n, u"<="_s, fim));
    };
    return u"(%1 = ''\n    or (%2 <> '' and %3)\n    or (%2 <> '' and %4))"_s.arg(inicio, numero, entre(numero),
                                                                             entre(comDigito));
}

} // namespace

QString LimiteNossoNumero(const QString& coluna, const QString& operador, const QString& parametro) {
    return u"(trim(coalesce(cast(:%1 as varchar(20)), '')) in ('', '0')\n    or %2)"_s.arg(
        parametro,
        NumeroAteLimite(ValorNumero(coluna), operador, ValorNumero(u"cast(:%1 as varchar(20))"_s.arg(parametro))));
}

QString OrdemNossoNumero(const QString& coluna, bool decrescente) {
    const QString n = ValorNumero(coluna);
    const QString d = decrescente ? u" desc"_s : QString();
    return u"char_length(%1)%2, %1%2"_s.arg(n, d);
}

TRDMCadBoletos::TRDMCadBoletos() {
    Name = u"DmCadBoletos"_s;
    TrBoletos = NovaTransacao(u"TrBoletos"_s);
    TrConsultaBoletos = NovaTransacao(u"TrConsultaBoletos"_s);

    // Boletos of the company. First and last follow the numbers' value; the current status is
    // the history's, never a column.
    const auto extremo = [](bool ultimo) {
        return u"(select first 1 X.PK from BOLETOS X where X.FK_EMPRESAS = :FK_EMPRESAS\n"
               "      order by %1, X.PK%2)"_s.arg(OrdemNossoNumero(u"X.NOSSONUMERO"_s, ultimo),
                                                  ultimo ? u" desc"_s : QString());
    };
    QBoletos = NovaQuery(
        u"QBoletos"_s, TrBoletos,
        u"select %1,\n"
        "  E.NOME as NOMECLIENTE, W.CODIGO as CODIGOCARTEIRA, W.FK_CONTACORRENTE, C.CONTACORRENTE,\n"
        "  BA.CODIGOBANCO, S.CODIGO as CODIGOSTATUS, S.DESCRICAO as DESCRICAOSTATUS\n"
        "from BOLETOS B\n"
        "left join ENTIDADES E on E.PK = B.FK_ENTIDADES\n"
        "left join CARTEIRASCONTACORRENTE W on W.PK = B.FK_CARTEIRASCONTACORRENTE\n"
        "left join CONTACORRENTE C on C.PK = W.FK_CONTACORRENTE\n"
        "left join AGENCIAS A on A.PK = C.FK_AGENCIAS\n"
        "left join BANCOS BA on BA.PK = A.FK_BANCOS\n"
        "left join P_STATUSBOLETO(B.PK) SB on 1 = 1\n"
        "left join STATUSBOLETO S on S.PK = SB.FK_STATUS\n"
        "where ((:TipoSelect = 1 and B.PK = %2)\n"
        "    or (:TipoSelect = 2 and B.PK = %3)\n"
        "    or (:TipoSelect = 3 and B.PK = :PK)\n"
        "    or (:TipoSelect = 4))\n"
        "  and B.FK_EMPRESAS = :FK_EMPRESAS\n"
        "order by %4, B.PK"_s.arg(Lista(kBoletos, u"B"_s), extremo(false), extremo(true),
                                  OrdemNossoNumero(u"B.NOSSONUMERO"_s)));
    AtualizaTabela(QBoletos, u"BOLETOS"_s, Nomes(kBoletos));
    QHistoricoBoleto = NovaQuery(u"QHistoricoBoleto"_s, TrBoletos,
                                 u"select %1,\n"
                                 "  S.CODIGO as CODIGOSTATUS, S.DESCRICAO as DESCRICAOSTATUS,\n"
                                 "  L.CODIGO as CODIGOLOTEBOLETOS\n"
                                 "from HISTORICOBOLETO H\n"
                                 "left join STATUSBOLETO S on S.PK = H.FK_STATUSBOLETO\n"
                                 "left join LOTEBOLETOS L on L.PK = H.FK_LOTEBOLETOS\n"
                                 "where H.FK_BOLETOS = :PK\n"
                                 "order by H.DATA, H.PK"_s.arg(Lista(kHistoricoBoleto, u"H"_s)));
    AtualizaTabela(QHistoricoBoleto, u"HISTORICOBOLETO"_s, Nomes(kHistoricoBoleto));
    LigaDetalhe(QHistoricoBoleto, QBoletos, u"FK_BOLETOS"_s);
    QBoletoParcPagarReceber = NovaQuery(
        u"QBoletoParcPagarReceber"_s, TrBoletos,
        u"select %1,\n"
        "  P.DATAPREVISAO, P.DATAVENCIMENTO, P.DOCUMENTOPARCELA, P.VALORTOTAL, P.FK_TITULOPAGARRECEBER,\n"
        "  T.FK_TIPODOCUMENTO, T.DATAEMISSAO, T.DESCRICAOHISTORICO, E.NOME\n"
        "from BOLETOPARCPAGARRECEBER BP\n"
        "join PARCPAGARRECEBER P on P.PK = BP.FK_PARCPAGARRECEBER\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "where BP.FK_BOLETOS = :PK\n"
        "order by P.DATAVENCIMENTO, BP.PK"_s.arg(Lista(kBoletoParcela, u"BP"_s)));
    AtualizaTabela(QBoletoParcPagarReceber, u"BOLETOPARCPAGARRECEBER"_s, Nomes(kBoletoParcela));
    LigaDetalhe(QBoletoParcPagarReceber, QBoletos, u"FK_BOLETOS"_s);
    auto& boletos = ProviderCliente(*this, u"dspCadBoletos"_s, QBoletos);
    boletos.ChavesComEmpresa.push_back({u"FK_PARCPAGARRECEBER"_s, kEmpresaDaParcela});
    boletos.ChavesComEmpresa.push_back({u"FK_CARTEIRASCONTACORRENTE"_s, kEmpresaDaCarteira});
    // a boleto is worth its instalments: checked once the packet is whole
    boletos.ConfereRegrasDelta = true;
    boletos.ValidaLinha = [](const TLinhaAplicada& l) {
        if (l.Tipo == 1 || l.Tipo == 3) ConfereBoletoLiquidado(l, l.ChaveOriginal(u"PK"), l.Tipo == 3);
        // what the bank's return reported is the return's to write: the register only shows it
        if (l.Tipo == 1 || l.Tipo == 2)
            for (const QString& c : Nomes(kBoletoRetorno))
                if (l.Escreve(c))
                    throw Exception(u"Os valores e datas informados pelo retorno do banco não podem ser "
                                    "alterados no cadastro de boletos."_s);
    };
    boletos.ValidaLinhaDetalhe.push_back({QHistoricoBoleto, ConfereHistoricoManual});
    boletos.ValidaLinhaDetalhe.push_back(
        {QBoletoParcPagarReceber, [](const TLinhaAplicada& l) {
             if (l.TipoMestre == 2) return;
             std::optional<qint64> boleto = l.ChaveNova(u"FK_BOLETOS");
             if (l.Tipo != 2)
                 if (const auto pk = l.ChaveOriginal(u"PK"))
                     if (const auto g = LeLinha(l,
                                                u"select FK_BOLETOS from BOLETOPARCPAGARRECEBER "
                                                "where PK = :PK"_s,
                                                *pk))
                         boleto = g->first;
             ConfereBoletoLiquidado(l, boleto, l.TipoMestre == 3);
         }});
    for (auto& [detalhe, f] : boletos.ValidaLinhaDetalhe)
        if (detalhe == QBoletoParcPagarReceber)
            f = [anterior = f](const TLinhaAplicada& l) {
                if (anterior) anterior(l);
                ConfereVencimentoParcela(l);
            };

    // Instalments that may get a boleto: none yet, or a cancelled one.
    QParcPagarReceber = NovaQuery(
        u"QParcPagarReceber"_s, TrConsultaBoletos,
        SelectParcelasBoleto(u"P.PK, TD.CODIGO as CODIGOTIPODOCUMENTO, P.DOCUMENTOPARCELA, T.DATAEMISSAO,\n"
                             "  T.DESCRICAOHISTORICO, T.FK_ENTIDADES, P.DATAVENCIMENTO, P.VALORTOTAL,\n"
                             "  E.NOME as NOMECLIENTE"_s,
                             u"2, 7, 8, 9, 10, 11"_s, u"0, 5"_s, true));
    SomenteLeitura(*this, u"dspParcPagarReceber"_s, QParcPagarReceber);
    // Instalments for a bank that issues the boletos itself: a discounted bill may go too, and
    // one whose boleto was rejected goes again.
    QBoletosEnvio =
        NovaQuery(u"QBoletosEnvio"_s, TrConsultaBoletos,
                  SelectParcelasBoleto(
                      u"P.PK, P.DOCUMENTOPARCELA, T.DATAEMISSAO, T.DESCRICAOHISTORICO, T.FK_ENTIDADES,\n"
                      "  P.DATAVENCIMENTO, P.VALORTOTAL, E.NOME as NOMECLIENTE"_s,
                      u"7, 8, 9, 10, 11"_s, u"0, 4"_s, false));
    SomenteLeitura(*this, u"dspBoletosEnvio"_s, QBoletosEnvio);

    // Batches of remittance and return. A return batch has no account of its own: it shows the
    // account of the settlement it made.
    QLoteBoletos = NovaQuery(
        u"QLoteBoletos"_s, TrBoletos,
        u"select %1,\n"
        "  W.CODIGO as CODIGOCARTEIRA, BA.CODIGOBANCO, C.CONTACORRENTE\n"
        "from LOTEBOLETOS L\n"
        "left join CARTEIRASCONTACORRENTE W on W.PK = L.FK_CARTEIRASCONTACORRENTE\n"
        "left join CONTACORRENTE C on C.PK = coalesce(L.FK_CONTACORRENTE,\n"
        "  (select first 1 BX.FK_CONTACORRENTE from BAIXAPAGARRECEBER BX where BX.FK_LOTEBOLETOS = L.PK\n"
        "   order by BX.PK))\n"
        "left join AGENCIAS A on A.PK = C.FK_AGENCIAS\n"
        "left join BANCOS BA on BA.PK = A.FK_BANCOS\n"
        "where %2\n"
        "  and L.FK_EMPRESAS = :FK_EMPRESAS\n"
        "order by L.CODIGO, L.PK"_s.arg(
            Lista(kLoteBoletos, u"L"_s),
            CondicaoTipoSelect(u"L"_s, u"LOTEBOLETOS"_s, u"CODIGO"_s, u"X.FK_EMPRESAS = :FK_EMPRESAS"_s)));
    AtualizaTabela(QLoteBoletos, u"LOTEBOLETOS"_s, Nomes(kLoteBoletos));
    QHistoricoBoletoLote =
        NovaQuery(u"QHistoricoBoletoLote"_s, TrBoletos,
                  u"select %1,\n"
                  "  B.NOSSONUMERO, B.NUMERODOCUMENTO, B.VALOR, B.EMISSAO, B.VENCIMENTO, B.DATARECEBIMENTO,\n"
                  "  W.CODIGO as CODIGOCARTEIRA, S.DESCRICAO as DESCRICAOSTATUS\n"
                  "from HISTORICOBOLETO H\n"
                  "join BOLETOS B on B.PK = H.FK_BOLETOS\n"
                  "left join CARTEIRASCONTACORRENTE W on W.PK = B.FK_CARTEIRASCONTACORRENTE\n"
                  "left join STATUSBOLETO S on S.PK = H.FK_STATUSBOLETO\n"
                  "where H.FK_LOTEBOLETOS = :PK\n"
                  "order by H.PK"_s.arg(Lista(kHistoricoBoleto, u"H"_s)));
    AtualizaTabela(QHistoricoBoletoLote, u"HISTORICOBOLETO"_s, Nomes(kHistoricoBoleto));
    LigaDetalhe(QHistoricoBoletoLote, QLoteBoletos, u"FK_LOTEBOLETOS"_s);
    QBoletoParcLote = NovaQuery(
        u"QBoletoParcLote"_s, TrBoletos,
        u"select BP.PK, BP.FK_BOLETOS, BP.FK_PARCPAGARRECEBER, P.DOCUMENTOPARCELA, P.DATAVENCIMENTO,\n"
        "  P.VALORTOTAL, P.VALOREMABERTOPARCELA, T.DATAEMISSAO, T.DESCRICAOHISTORICO, T.FK_ENTIDADES,\n"
        "  E.NOME as NOMECLIENTE, P.FK_TITULOPAGARRECEBER, T.FK_TIPODOCUMENTO, TD.DESCRICAO as TIPODOCUMENTO\n"
        "from BOLETOPARCPAGARRECEBER BP\n"
        "join PARCPAGARRECEBER P on P.PK = BP.FK_PARCPAGARRECEBER\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
        "where BP.FK_BOLETOS = :FK_BOLETOS\n"
        "  and exists (select 1 from HISTORICOBOLETO H\n"
        "              where H.FK_BOLETOS = BP.FK_BOLETOS and H.FK_STATUSBOLETO = :FK_STATUSBOLETO)\n"
        "order by P.DATAVENCIMENTO, BP.PK"_s);
    NovoUpdateSql(QBoletoParcLote, {}, {}, {});
    LigaDetalhe(QBoletoParcLote, QHistoricoBoletoLote);
    auto& lotes = ProviderCliente(*this, u"dspLoteBoletos"_s, QLoteBoletos);
    lotes.ChaveComEmpresa(u"FK_CONTACORRENTE"_s, u"CONTACORRENTE"_s);
    // A history row's boleto is judged by the apply's own check of every row it writes (the
    // company of the boleto the row names, before and after): a second read of the same company
    // for every row of a return would add nothing.
    lotes.ValidaLinha = ConfereExclusaoRemessa;
    lotes.ValidaLinhaDetalhe.push_back({QHistoricoBoletoLote, ConfereExclusaoLinhaRemessa});
    // the same return file applied meanwhile by another station
    lotes.MensagensChaveUnica.insert(
        u"UQ_LOTEBOLETOS_RESUMOREPETICAO"_s,
        u"Este arquivo de retorno acaba de ser processado em outra estação. Nada foi gravado: processe-o "
        "novamente para ver o que ele já registrou."_s);

    // The boletos a return file may touch: those of the account's wallets still waiting for the
    // bank (generated, in a file, confirmed), and those settled in part, whose rest the bank may
    // still pay (an instalment neither settled, cancelled nor renegotiated with something open).
    // The return writes what the bank received; the fine and interest the boleto allows bound
    // what the bank could have collected.
    QBoletosRetorno =
        NovaQuery(u"QBoletosRetorno"_s, TrBoletos,
                  u"select B.PK, B.NOSSONUMERO, B.DIGITOVERIFICADOR, B.NUMERODOCUMENTO, B.EMISSAO, "
                  u"B.VENCIMENTO, B.VALOR,\n"
                  "  B.VALORABATIMENTO, B.PERCMULTA, B.PERCMORA, B.DATAMULTA, B.DATAMORA, B.VALORNOMINAL,\n"
                  "  B.DATARECEBIMENTO, B.DATACREDITO, B.VALORDESCONTOCONCEDIDO, B.VALORJUROSRECEBIDO,\n"
                  "  B.VALORMORARECEBIDO, B.VALORDESPESACOBRANCA, SB.FK_STATUS\n"
                  "from BOLETOS B\n"
                  "join CARTEIRASCONTACORRENTE W on W.PK = B.FK_CARTEIRASCONTACORRENTE\n"
                  "join P_STATUSBOLETO(B.PK) SB on 1 = 1\n"
                  "where B.FK_EMPRESAS = :iFk_Empresas\n"
                  "  and W.FK_CONTACORRENTE = :iFK_ContaCorrente\n"
                  "  and (SB.FK_STATUS < 4\n"
                  "    or (SB.FK_STATUS = 7 and exists (select 1 from BOLETOPARCPAGARRECEBER BP\n"
                  "      join PARCPAGARRECEBER P on P.PK = BP.FK_PARCPAGARRECEBER\n"
                  "      where BP.FK_BOLETOS = B.PK and P.VALOREMABERTOPARCELA > 0\n"
                  "        and %1 not in (7, 8, 9, 11))))\n"
                  "order by B.PK"_s.arg(StatusAtualParcela(u"P"_s)));
    {
        QStringList sets;
        for (const QString& c : Nomes(kBoletoRetorno))
            sets << c + u" = :"_s + c;
        // the bank's number is taken only by a boleto that has none yet
        sets << u"NOSSONUMERO = iif(%1 = '', :NOSSONUMERO, NOSSONUMERO)"_s.arg(ValorNumero(u"NOSSONUMERO"_s));
        NovoUpdateSql(QBoletosRetorno, {},
                      u"update BOLETOS set %1\nwhere PK = :OLD_PK"_s.arg(sets.join(u", "_s)), {});
    }
    // The instalment's current status: one settled, cancelled or renegotiated elsewhere is not
    // settled again by the return; the date of its last settlement: no protest or notary
    // submission is recorded on it on or after that date. Ordered by boleto first: a batch of boletos is then
    // read through the boleto's index and sorted, where the key order alone had the engine walk the whole
    // table's key index once per batch, and a large return's reading grow with its square. The last
    // settlement is looked up through the history's index on the instalment alone ("+ 0"): its
    // index on the status would have every settlement occurrence ever written read again for each
    // instalment.
    QParcelasBoleto =
        NovaQuery(u"QParcelasBoleto"_s, TrBoletos,
                  u"select BP.PK, BP.FK_BOLETOS, BP.FK_PARCPAGARRECEBER, T.FK_ENTIDADES,\n"
                  "  P.VALOREMABERTOPARCELA, P.VALORTOTAL, P.DOCUMENTOPARCELA,\n"
                  "  %1 as FK_STATUSPARCELA,\n"
                  "  (select max(H.DATA) from HISTORICOPARCPAGARRECEBER H\n"
                  "    where H.FK_PARCPAGARRECEBER = P.PK and H.FK_STATUSPARCPAGARRECEBER + 0 in (10, 11))\n"
                  "    as DATAULTIMABAIXA\n"
                  "from BOLETOPARCPAGARRECEBER BP\n"
                  "join PARCPAGARRECEBER P on P.PK = BP.FK_PARCPAGARRECEBER\n"
                  "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
                  "where BP.FK_BOLETOS = :PK\n"
                  "order by BP.FK_BOLETOS, BP.PK"_s.arg(StatusAtualParcela(u"P"_s)));
    NovoUpdateSql(QParcelasBoleto, {}, {}, {});
    LigaDetalhe(QParcelasBoleto, QBoletosRetorno, u"FK_BOLETOS"_s);
    auto& retorno = ProviderCliente(*this, u"dspBoletosRetorno"_s, QBoletosRetorno);
    // An account's return reads thousands of boletos of an instalment or two each.
    retorno.DetalhesEmLote.push_back({QParcelasBoleto, u"BP.FK_BOLETOS = :PK"_s});
    retorno.ChaveComEmpresa(u"iFK_ContaCorrente"_s, u"CONTACORRENTE"_s);
    // A changed boleto must be one of the user's companies: the apply reads the stored row's
    // company by its key (the old key and a new one) before the change and again after it.

    // The account's boletos no longer open at the bank (rejected, cancelled, settled), by number
    // and document only: a return line that names one of them is that boleto's, reported as such,
    // and never passed on to another boleto whose number merely begins with its own. A boleto's
    // status is that of one of its history rows (1 without any), so only a boleto with a row of
    // such a status can be one: the others, every open boleto of a large return, are left out
    // through the history's index on the boleto without working out their status a second time
    // (not through its index on the status, which holds every settled boleto's rows: "+ 0").
    // Only those a line of the file can name, when the return gives the least and the greatest
    // number its lines carry (sNumeroDe, sNumeroAte): an account's years of paid boletos are not
    // read for every return (the numbers compared only for a boleto the history shows closed).
    QBoletosFechadosRetorno =
        NovaQuery(u"QBoletosFechadosRetorno"_s, TrConsultaBoletos,
                  u"select B.PK, B.NOSSONUMERO, B.DIGITOVERIFICADOR, B.NUMERODOCUMENTO, B.EMISSAO, B.VALOR,\n"
                  "  SB.FK_STATUS\n"
                  "from BOLETOS B\n"
                  "join CARTEIRASCONTACORRENTE W on W.PK = B.FK_CARTEIRASCONTACORRENTE\n"
                  "join P_STATUSBOLETO(B.PK) SB on 1 = 1\n"
                  "where B.FK_EMPRESAS = :iFk_Empresas\n"
                  "  and W.FK_CONTACORRENTE = :iFK_ContaCorrente\n"
                  "  and exists (select 1 from HISTORICOBOLETO H where H.FK_BOLETOS = B.PK\n"
                  "    and H.FK_STATUSBOLETO + 0 >= 4 and H.FK_STATUSBOLETO + 0 <> 6)\n"
                  "  and %1\n"
                  "  and SB.FK_STATUS >= 4\n"
                  "order by B.PK"_s.arg(NumeroNaFaixa(u"B"_s, u"sNumeroDe"_s, u"sNumeroAte"_s)));
    SomenteLeitura(*this, u"dspBoletosFechadosRetorno"_s, QBoletosFechadosRetorno)
        .ChaveComEmpresa(u"iFK_ContaCorrente"_s, u"CONTACORRENTE"_s);

    QRejeicoesCNAB = NovaQuery(u"QRejeicoesCNAB"_s, TrConsultaBoletos,
                               u"select R.CODIGO, R.DESCRICAO\n"
                               "from REJEICOESCNAB R\n"
                               "where R.CODIGOBANCO = :iCodigoBanco\n"
                               "order by R.CODIGO"_s);
    SomenteLeitura(*this, u"dspRejeicoesCNAB"_s, QRejeicoesCNAB);

    // The return's settlement. Its bank movement is the one the return posts itself
    // (SUPRIMEINSERTMVTOBANCO "S"), so that the database does not post a second one.
    QBaixaTitulosReceber = Vazia(*this, u"QBaixaTitulosReceber"_s, TrBoletos, u"BAIXAPAGARRECEBER"_s, kBaixa);
    QParcelasPagas = NovaQuery(u"QParcelasPagas"_s, TrBoletos,
                               u"select %1\nfrom PARCELASPAGASBAIXA PB\nwhere PB.FK_BAIXAPAGARRECEBER = :PK\n"
                               "order by PB.PK"_s.arg(Lista(kParcelasPagas, u"PB"_s)));
    AtualizaTabela(QParcelasPagas, u"PARCELASPAGASBAIXA"_s, Nomes(kParcelasPagas));
    LigaDetalhe(QParcelasPagas, QBaixaTitulosReceber, u"FK_BAIXAPAGARRECEBER"_s);
    auto& baixa = ProviderCliente(*this, u"dspCadBaixaTitulosReceber"_s, QBaixaTitulosReceber);
    baixa.ColunasUsuario = QStringList{u"FK_USUARIO"_s};
    // A paid row's instalment is judged by the apply's own check of the rows it names (the
    // companies of the instalment's título and account), read once for all the rows of a return.
    baixa.ChaveComEmpresa(u"FK_CONTACORRENTE"_s, u"CONTACORRENTE"_s);
    // A boleto is received: the return settles receivables only.
    baixa.MarcasTransacao = {{u"LUMETRA_LADOBAIXA"_s, u"R"_s}};
    // The return appends its settlements, their instalments' history rows and its movements; a
    // stored one is neither changed nor deleted through these providers, whatever a client sends.
    SomenteInclusao(baixa, kRetornoSoInclui);

    QHistoricoTitulo =
        Vazia(*this, u"QHistoricoTitulo"_s, TrBoletos, u"HISTORICOPARCPAGARRECEBER"_s, kHistoricoParcela);
    auto& historico = ProviderCliente(*this, u"dspHistoricoTitulo"_s, QHistoricoTitulo);
    historico.ChavesComEmpresa.push_back({u"FK_PARCPAGARRECEBER"_s, kEmpresaDaParcela});
    OcorrenciaFinalUnica(historico);
    SomenteInclusao(historico, kRetornoSoInclui);

    QMovtoContaCorrente =
        Vazia(*this, u"QMovtoContaCorrente"_s, TrBoletos, u"MOVTOCONTACORRENTE"_s, kMovimento);
    QApropriacaoClassFinanceira =
        NovaQuery(u"QApropriacaoClassFinanceira"_s, TrBoletos,
                  u"select %1\nfrom APROPRIACAOCLASSFINANCEIRA AP\nwhere AP.FK_MOVTOCONTACORRENTE = :PK\n"
                  "order by AP.PK"_s.arg(Lista(kApropriacao, u"AP"_s)));
    AtualizaTabela(QApropriacaoClassFinanceira, u"APROPRIACAOCLASSFINANCEIRA"_s, Nomes(kApropriacao));
    LigaDetalhe(QApropriacaoClassFinanceira, QMovtoContaCorrente, u"FK_MOVTOCONTACORRENTE"_s);
    auto& movimento = ProviderCliente(*this, u"dspMovtoContaCorrente"_s, QMovtoContaCorrente);
    movimento.ChaveComEmpresa(u"FK_CONTACORRENTE"_s, u"CONTACORRENTE"_s);
    SomenteInclusao(movimento, kRetornoSoInclui);

    qProxNumBoleto = NovaQuery(u"qProxNumBoleto"_s, TrBoletos,
                               u"select IRESULT from P_PROXNUMBOLETO(:iPkCarteirasContaCorrente)"_s);
    auto& prox = static_cast<TCvDataSetProvider&>(
        AddProvider(std::make_unique<TProviderProxNumBoleto>(u"dspProxNumBoleto"_s, qProxNumBoleto)));
    prox.ChavesComEmpresa.push_back({u"iPkCarteirasContaCorrente"_s, kEmpresaDaCarteira});
}

TRDMEmissaoBoletosGrafico::TRDMEmissaoBoletosGrafico() {
    Name = u"DMEmissaoBoletosGrafico"_s;
    TrEmissaoBoletos = NovaTransacao(u"TrEmissaoBoletos"_s);

    QDadosEmitente = NovaQuery(
        u"QDadosEmitente"_s, TrEmissaoBoletos,
        u"select E.NOME, E.CNPJ, E.CPF, E.ENDERECO, E.NUMERO, E.COMPLEMENTO, E.BAIRRO, E.MUNICIPIO, E.CEP,\n"
        "  E.TELEFONE, UF.SIGLAESTADOS, E.TIPOEMPRESA, CF.MENSAGEMBOLETO, CF.COMPROVANTEENTREGABOLETO,\n"
        "  CF.ADICHISTTITULONOBOLETO,\n"
        "  (select first 1 I.ENDERECOINTERNET from EMPRESAINTERNET I\n"
        "    where I.FK_EMPRESAS = E.PK and I.FK_TIPOENDERECOINTERNET = 2 order by I.PK) as SITE\n"
        "from EMPRESAS E\n"
        "left join ESTADOS UF on UF.PK = E.FK_ESTADOS\n"
        "left join CONFIGURACAOFINANCEIRO CF on CF.FK_EMPRESA = E.PK\n"
        "where E.PK = :iFK_Empresas"_s);
    SomenteLeitura(*this, u"dspDadosEmitente"_s, QDadosEmitente);

    // Boletos to print: generated, in a file or confirmed; never rejected or cancelled ones.
    QBoletos = NovaQuery(
        u"QBoletos"_s, TrEmissaoBoletos,
        u"select B.PK, B.NOSSONUMERO, B.DIGITOVERIFICADOR, B.NUMERODOCUMENTO, B.VALOR, B.EMISSAO,\n"
        "  B.VENCIMENTO, B.VALORABATIMENTO, B.VALORDESCONTO, B.LIMITEDESCONTO, B.PERCDESCONTO, B.PERCMULTA,\n"
        "  B.PERCMORA, B.INSTRUCOESADICIONAIS, B.DATAMULTA, B.DATAMORA, B.FK_ENTIDADES,\n"
        "  E.NOME as NOMECLIENTE, E.CPF, E.CNPJ,\n"
        "  W.CODIGO as CODIGOCARTEIRA, W.MENSAGEMBOLETO as MENSAGEMBOLETOCARTEIRA, W.DIASPARAPROTESTO,\n"
        "  W.MODALIDADE as MODALIDADEINFORMADA,\n"
        "  I1.DESCRICAO as DESCRICAOINSTRUCAO1, I2.DESCRICAO as DESCRICAOINSTRUCAO2,\n"
        "  I3.DESCRICAO as DESCRICAOINSTRUCAO3, I4.DESCRICAO as DESCRICAOINSTRUCAO4,\n"
        "  C.CONTACORRENTE, C.DIGITOVERIFICADOR as DIGITOCONTA, C.IDENTIFICACAOEMPRESA,\n"
        "  BE.NOME as NOMEBENEFICIARIO, BE.CNPJ as CNPJBENEFICIARIO, BE.ENDERECO as ENDERECOBENEFICIARIO,\n"
        "  BE.NUMERO as NUMEROBENEFICIARIO, BE.COMPLEMENTO as COMPLEMENTOBENEFICIARIO,\n"
        "  BE.BAIRRO as BAIRROBENEFICIARIO, BE.CIDADE as CIDADEBENEFICIARIO, BE.CEP as CEPBENEFICIARIO,\n"
        "  BE.UF as UFBENEFICIARIO,\n"
        "  A.CODIGOAGENCIA, A.DIGITOVERIFICADOR as DIGITOAGENCIA,\n"
        "  BA.CODIGOBANCO, BA.LOGOBOLETO, BA.NOMEREDUZIDO,\n"
        "  EC.ENDERECO as ENDERECOCOBRANCA, EC.NUMERO as NUMEROCOBRANCA, EC.COMPLEMENTO as "
        "COMPLEMENTOCOBRANCA,\n"
        "  EC.BAIRRO as BAIRROCOBRANCA, EC.CEP as CEPCOBRANCA, EC.CIDADE as CIDADECOBRANCA,\n"
        "  EC.SIGLAESTADO as SIGLAESTADOCOBRANCA,\n"
        "  (select max(X.DATAHORAENVIO) from BOLETOENVIOEMAIL X where X.FK_BOLETOS = B.PK) as "
        "ULTIMOENVIOEMAIL\n"
        "from BOLETOS B\n"
        "join CARTEIRASCONTACORRENTE W on W.PK = B.FK_CARTEIRASCONTACORRENTE\n"
        "left join CONTACORRENTE C on C.PK = W.FK_CONTACORRENTE\n"
        "left join BENEFICIARIOCONTACORRENTE BE on BE.PK = C.FK_BENEFICIARIOCONTACORRENTE\n"
        "left join AGENCIAS A on A.PK = C.FK_AGENCIAS\n"
        "left join BANCOS BA on BA.PK = A.FK_BANCOS\n"
        "left join ENTIDADES E on E.PK = B.FK_ENTIDADES\n"
        "left join INSTRUCOESCNAB I1 on I1.PK = B.FK_INSTRUCOESCNAB1\n"
        "left join INSTRUCOESCNAB I2 on I2.PK = B.FK_INSTRUCOESCNAB2\n"
        "left join INSTRUCOESCNAB I3 on I3.PK = B.FK_INSTRUCOESCNAB3\n"
        "left join INSTRUCOESCNAB I4 on I4.PK = B.FK_INSTRUCOESCNAB4\n"
        "left join PROC_ENDERECOCOBRANCAENTIDADE(B.FK_ENTIDADES) EC on 1 = 1\n"
        "where B.FK_EMPRESAS = :iFK_Empresas\n"
        "  and (:iFK_Carteira = 0 or B.FK_CARTEIRASCONTACORRENTE = :iFK_Carteira)\n"
        "  and %1\n"
        "  and %2\n"
        "  and (select SB.FK_STATUS from P_STATUSBOLETO(B.PK) SB) in (1, 2, 3)\n"
        "  and (:iFK_Entidades = 0 or B.FK_ENTIDADES = :iFK_Entidades)\n"
        "  and (:iFK_GrupoClientes = 0 or E.FK_GRUPOENTIDADESCLIENTE = :iFK_GrupoClientes)\n"
        "  and %3 and %4 and %5 and %6\n"
        "order by %7, B.PK"_s.arg(LimiteNossoNumero(u"B.NOSSONUMERO"_s, u">="_s, u"iNumeroInicial"_s),
                                  LimiteNossoNumero(u"B.NOSSONUMERO"_s, u"<="_s, u"iNumeroFinal"_s),
                                  LimiteData(u"B.EMISSAO"_s, u">="_s, u"dEmissaoInicial"_s),
                                  LimiteData(u"B.EMISSAO"_s, u"<="_s, u"dEmissaoFinal"_s),
                                  LimiteData(u"B.VENCIMENTO"_s, u">="_s, u"dVctoInicial"_s),
                                  LimiteData(u"B.VENCIMENTO"_s, u"<="_s, u"dVctoFinal"_s),
                                  OrdemNossoNumero(u"B.NOSSONUMERO"_s)));
    // Where to send the boleto: the client's financial addresses and, when the company's sales
    // configuration says so, those of the salesmen of the boleto's títulos or of their invoices.
    QEmailsBoleto = NovaQuery(
        u"QEmailsBoleto"_s, TrEmissaoBoletos,
        u"select trim(I.ENDERECOINTERNET) as ENDERECOINTERNET from ENTIDADESINTERNET I\n"
        "where I.FK_ENTIDADES = :FK_ENTIDADES and I.FK_TIPOENDERECOINTERNET = 1 and I.FINANCEIRO = 'S'\n"
        "  and trim(coalesce(I.ENDERECOINTERNET, '')) <> ''\n"
        "union\n"
        "select trim(VI.ENDERECOINTERNET) from VENDEDORINTERNET VI\n"
        "where VI.FK_TIPOENDERECOINTERNET = 1 and trim(coalesce(VI.ENDERECOINTERNET, '')) <> ''\n"
        "  and exists (select 1 from BOLETOPARCPAGARRECEBER BP\n"
        "    join PARCPAGARRECEBER P on P.PK = BP.FK_PARCPAGARRECEBER\n"
        "    join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "    join CONFIGURACAOVENDAS CV on CV.FK_EMPRESAS = T.FK_EMPRESAS and CV.COPIAVENDEDOREMAILCOBRANCA "
        "= 'S'\n"
        "    join VENDEDORNOTAFISCAL VN on VN.FK_VENDEDOR = VI.FK_VENDEDOR\n"
        "      and (VN.FK_TITULOPAGARRECEBER = T.PK or VN.FK_NOTAFISCALSAIDA = T.FK_NOTAFISCALSAIDA)\n"
        "    where BP.FK_BOLETOS = :PK)\n"
        "order by 1"_s);
    NovoUpdateSql(QEmailsBoleto, {}, {}, {});
    LigaDetalhe(QEmailsBoleto, QBoletos);
    QParcelasBoleto = NovaQuery(u"QParcelasBoleto"_s, TrEmissaoBoletos,
                                u"select distinct T.DESCRICAOHISTORICO\n"
                                "from BOLETOPARCPAGARRECEBER BP\n"
                                "join PARCPAGARRECEBER P on P.PK = BP.FK_PARCPAGARRECEBER\n"
                                "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
                                "where BP.FK_BOLETOS = :PK"_s);
    NovoUpdateSql(QParcelasBoleto, {}, {}, {});
    LigaDetalhe(QParcelasBoleto, QBoletos);
    auto& boletos = SomenteLeitura(*this, u"dspBoletos"_s, QBoletos);
    boletos.ChavesComEmpresa.push_back({u"iFK_Carteira"_s, kEmpresaDaCarteira});

    // The sends of one boleto by e-mail; the record itself is written by the provider's request.
    QEnviosEmailBoleto =
        NovaQuery(u"QEnviosEmailBoleto"_s, TrEmissaoBoletos,
                  u"select X.PK, X.FK_BOLETOS, X.FK_EMPRESAS, X.FK_USUARIOS, U.NOME as NOMEUSUARIO,\n"
                  "  X.DATAHORAENVIO, X.ENDERECOS, X.PROGRAMAEMAIL\n"
                  "from BOLETOENVIOEMAIL X\n"
                  "left join USUARIOS U on U.PK = X.FK_USUARIOS\n"
                  "where X.FK_BOLETOS = :PK\n"
                  "order by X.PK"_s);
    auto& envios = static_cast<TCvDataSetProvider&>(AddProvider(
        std::make_unique<TProviderEnvioEmailBoleto>(u"dspEnvioEmailBoleto"_s, QEnviosEmailBoleto)));
    envios.ChaveComEmpresa(u"PK"_s, u"BOLETOS"_s);
}

void RegistraModulosBoletos(TRegistroModulos& registro) {
    registro.Modulo(u"TRDMCadBoletos", [] { return std::make_unique<TRDMCadBoletos>(); });
    registro.Modulo(u"TRDMEmissaoBoletosGrafico",
                    [] { return std::make_unique<TRDMEmissaoBoletosGrafico>(); });
}
