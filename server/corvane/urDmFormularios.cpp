/*
 * Serves printed-form layouts through two modules, one that reads them for printing and one that
 * edits them. A layout is a tree: its loops and images hang from it, and each loop has its fields
 * and filters. The queries are linked as master and detail in that shape, and only the top query
 * gets a provider. The column lists and SQL builders are shared, so that what is selected and what
 * the update statements write stay in step. Around this, the printing module also marks invoices
 * as issued and lists payment orders, and the editing module copies layouts.
 */
#include "server/corvane/urDmFormularios.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibSqlTitulos.h"
#include "server/ProviderPacket.h"

using namespace Qt::StringLiterals;

namespace {

// The columns of the tables, PK first, as the update statements write them.
const QStringList kConfiguracao = {u"PK"_s,
                                   u"FK_EMPRESAS"_s,
                                   u"FK_FINALIDADEFORMULARIO"_s,
                                   u"FK_CONFIGURACAOFORMULARIOS"_s,
                                   u"CODIGO"_s,
                                   u"DESCRICAO"_s,
                                   u"GRAFICO"_s,
                                   u"RETRATO"_s,
                                   u"MARGEMSUPERIOR"_s,
                                   u"MARGEMESQUERDA"_s,
                                   u"TAMANHOFORMULARIO"_s,
                                   u"LINHASPORPOLEGADA"_s,
                                   u"LOOPVARIAVEL"_s,
                                   u"EJECTNOFINAL"_s,
                                   u"NUMERODEVIAS"_s,
                                   u"NFSPRENUMERADA"_s,
                                   u"LINHAFOLHA"_s,
                                   u"COLUNAFOLHA"_s,
                                   u"NOMEFONTEFOLHA"_s,
                                   u"CORFONTEFOLHA"_s,
                                   u"TAMANHOFONTEFOLHA"_s,
                                   u"FONTENEGRITOFOLHA"_s,
                                   u"FONTEITALICOFOLHA"_s,
                                   u"FONTESUBLINHADOFOLHA"_s,
                                   u"LINHAPORTCAT"_s,
                                   u"COLUNAPORTCAT"_s,
                                   u"NOMEFONTEPCAT"_s,
                                   u"CORFONTEPCAT"_s,
                                   u"TAMANHOFONTEPCAT"_s,
                                   u"FONTENEGRITOPCAT"_s,
                                   u"FONTEITALICOPCAT"_s,
                                   u"FONTESUBLINHADOPCAT"_s};
// Holds columns of LOOPFORMULARIOS alone. The type's description that SqlLoops adds comes from
// another table and must stay out, because AtualizaTabela writes what is listed here.
const QStringList kLoop = {
    u"PK"_s,         u"FK_CONFIGURACAOFORMULARIOS"_s, u"FK_TIPOLOOP"_s,          u"LINHAINICIAL"_s,
    u"LINHAFINAL"_s, u"QUANTIDADELINHAS"_s,           u"DISTANCIAENTRELINHAS"_s, u"ALTURABANDA"_s};
// A field can point to either of two sources, FK_CAMPOSFORMULARIODISPONIVEIS or FK_CAMPOSMD. The
// list feeds both field queries and the update statements, so a column added here must exist in
// CAMPOSFORMULARIOSELECIONADOS.
const QStringList kCampos = {u"PK"_s,
                             u"FK_LOOPFORMULARIOS"_s,
                             u"FK_CAMPOSFORMULARIODISPONIVEIS"_s,
                             u"FK_CAMPOSMD"_s,
                             u"LINHA"_s,
                             u"COLUNA"_s,
                             u"TAMANHO"_s,
                             u"POSICAOINICIAL"_s,
                             u"POSICAOFINAL"_s,
                             u"ALTURA"_s,
                             u"COMPRIMENTO"_s,
                             u"ROTACAO"_s,
                             u"ALINHAMENTO"_s,
                             u"TEXTOFIXO"_s,
                             u"OCORRENCIA"_s,
                             u"INTEIROS"_s,
                             u"DECIMAIS"_s,
                             u"SEPARADORMILHAR"_s,
                             u"ZEROSAESQUERDA"_s,
                             u"SUPRIMEVALORZERO"_s,
                             u"ANO4DIGITOS"_s,
                             u"QUEBRALINHA"_s,
                             u"COMPACTADO"_s,
                             u"EXPANDIDO"_s,
                             u"NEGRITO"_s,
                             u"NOMEFONTE"_s,
                             u"CORFONTE"_s,
                             u"TAMANHOFONTE"_s,
                             u"FONTENEGRITO"_s,
                             u"FONTEITALICO"_s,
                             u"FONTESUBLINHADO"_s,
                             u"CAMPORODAPE"_s,
                             u"FK_AREALOOPIMPRIMIR"_s,
                             u"FK_FORMATOIMPRESSAOCAMPO"_s,
                             u"DIFERENCIADOR"_s};
// CAMINHO is selected beside these columns but belongs to TABELASDISPONIVEIS, so it is not listed.
const QStringList kFiltros = {u"PK"_s, u"FK_LOOPFORMULARIOS"_s, u"FK_TABELASDISPONIVEIS"_s, u"FILTRO"_s};
// Position, size and colours belong to the layout's use of an image; the picture itself stays in
// IMAGENS and is reached through FK_IMAGENS.
const QStringList kImagens = {u"PK"_s,
                              u"FK_CONFIGURACAOFORMULARIOS"_s,
                              u"FK_IMAGENS"_s,
                              u"FK_TIPOIMAGEM"_s,
                              u"TOPO"_s,
                              u"ESQUERDA"_s,
                              u"ALTURA"_s,
                              u"LARGURA"_s,
                              u"ESPESSURALINHA"_s,
                              u"COR"_s,
                              u"CORBORDA"_s};

// The fields of a layout with what the engine reads of their sources.
QString SqlCampos() {
    // The joins are left joins so that a field lacking one of its sources still comes back, with
    // nulls in that source's columns. PKTABELA is 0 for a field without a table. For example, a
    // field with FK_CAMPOSMD null keeps its row, and its NOMECAMPOMD and NOMETABELAMD are null.
    return u"select "_s + ColunasCom(u"CS"_s, kCampos) +
           u",\n"
           "  CD.FK_BASEUSUARIO, CD.NOMEEXTERNO, CD.FK_TIPOCAMPO, CD.NOMECAMPO,\n"
           "  coalesce(CD.FK_TABELASDISPONIVEIS, 0) as PKTABELA,\n"
           "  CM.FK_FINALIDADECAMPOSMD, CM.DESCRICAO as NOMEEXTERNOMD, CM.FK_TIPOCAMPO as FK_TIPOCAMPOMD,\n"
           "  CM.NOMECAMPO as NOMECAMPOMD, CM.TAMANHOCARACTER as TAMANHOCARACTERMD,\n"
           "  FM.NOMETABELAMD, FM.NOMETABELAPAI as NOMETABELAPAIMD, FM.NOMEFKPAI as NOMEFKPAIMD\n"
           "from CAMPOSFORMULARIOSELECIONADOS CS\n"
           "left join CAMPOSFORMULARIODISPONIVEIS CD on CD.PK = CS.FK_CAMPOSFORMULARIODISPONIVEIS\n"
           "left join CAMPOSMD CM on CM.PK = CS.FK_CAMPOSMD\n"
           "left join FINALIDADECAMPOSMD FM on FM.PK = CM.FK_FINALIDADECAMPOSMD\n"
           "where CS.FK_LOOPFORMULARIOS = :PK\n"
           "order by CS.PK"_s;
}

// The fields as the designers edit them: the columns of the table and the source's joined names.
QString SqlCamposCadastro() {
    // Starts from the same columns as SqlCampos but leaves out what only printing reads, such as
    // NOMECAMPO, PKTABELA and the join to FINALIDADECAMPOSMD.
    return u"select "_s + ColunasCom(u"CS"_s, kCampos) +
           u",\n"
           "  CD.FK_BASEUSUARIO, CD.NOMEEXTERNO, CD.FK_TIPOCAMPO,\n"
           "  CM.FK_FINALIDADECAMPOSMD, CM.DESCRICAO as NOMEEXTERNOMD, CM.FK_TIPOCAMPO as FK_TIPOCAMPOMD\n"
           "from CAMPOSFORMULARIOSELECIONADOS CS\n"
           "left join CAMPOSFORMULARIODISPONIVEIS CD on CD.PK = CS.FK_CAMPOSFORMULARIODISPONIVEIS\n"
           "left join CAMPOSMD CM on CM.PK = CS.FK_CAMPOSMD\n"
           "where CS.FK_LOOPFORMULARIOS = :PK\n"
           "order by CS.PK"_s;
}

// Reads the loops of one layout, whose key is the value of :PK. They come grouped by type and,
// within a type, in key order.
QString SqlLoops() {
    return u"select "_s + ColunasCom(u"L"_s, kLoop) +
           u", TL.DESCRICAO as TIPOLOOP\n"
           "from LOOPFORMULARIOS L\n"
           "left join TIPOLOOP TL on TL.PK = L.FK_TIPOLOOP\n"
           "where L.FK_CONFIGURACAOFORMULARIOS = :PK\n"
           "order by L.FK_TIPOLOOP, L.PK"_s;
}

// Here :PK is the key of a loop, not of a layout, as it is in the field queries.
QString SqlFiltros() {
    return u"select "_s + ColunasCom(u"F"_s, kFiltros) +
           u", TD.CAMINHO\n"
           "from FILTROSLOOPFORMULARIOS F\n"
           "left join TABELASDISPONIVEIS TD on TD.PK = F.FK_TABELASDISPONIVEIS\n"
           "where F.FK_LOOPFORMULARIOS = :PK\n"
           "order by F.PK"_s;
}

// Used by both modules. The picture and its description come from IMAGENS, and the type's
// description gets an alias because both tables call that column DESCRICAO.
QString SqlImagens() {
    return u"select "_s + ColunasCom(u"IM"_s, kImagens) +
           u",\n"
           "  I.DESCRICAO, I.IMAGEM, TI.DESCRICAO as DESCRICAOTIPOIMAGEM\n"
           "from IMAGENSFORMULARIOS IM\n"
           "left join IMAGENS I on I.PK = IM.FK_IMAGENS\n"
           "left join TIPOIMAGEM TI on TI.PK = IM.FK_TIPOIMAGEM\n"
           "where IM.FK_CONFIGURACAOFORMULARIOS = :PK\n"
           "order by IM.PK"_s;
}

// A provider the client only reads.
class TProviderLeitura : public TCvDataSetProvider {
public:
    using TCvDataSetProvider::TCvDataSetProvider;
    // Throws whatever the delta holds, even an empty one, so the base class never gets to apply
    // it.
    int ApplyUpdates(const QByteArray&, int, QList<TApplyError>&) override {
        throw Exception(u"O provedor %1 é somente para leitura."_s.arg(Name()));
    }
};

// The layouts' provider: changing or deleting a stored layout (or any of its nested rows) is for
// general supervisors only, whatever the client checked; new layouts are anyone's.
class TProviderLayouts : public TCvDataSetProvider {
public:
    // Keeps the module and not its database, because providers are created in the module's
    // constructor, before the root has given it a database. The reference stays valid as long as
    // the module owns the provider.
    TProviderLayouts(QString nome, TCvCustomQuery* query, TrDmAbstractLumetra& modulo)
        : TCvDataSetProvider(std::move(nome), query), modulo_(modulo) {}
    // Rows of kind 2 are the new ones; a row of another kind touches something already stored. One
    // such row is enough to ask for the supervisor's right for the whole delta: three new rows
    // pass without a lookup, while two new rows and one deletion need it. An empty delta asks
    // nothing. Refusal comes as an exception, not as an entry in the error list.
    void ConfereDelta(const TDeltaLido& lido, QList<TApplyError>&) override {
        const bool alteraExistente = std::any_of(lido.Linhas.begin(), lido.Linhas.end(),
                                                 [](const TLinhaDelta& l) { return l.Tipo != 2; });
        if (alteraExistente) {
            // Without a session the key 0 is looked up, so the check still runs.
            const TSession* s = Sessao();
            ConfereSupervisorGeral(*modulo_.Banco(), s ? s->PkUsuario : 0);
        }
    }

private:
    TrDmAbstractLumetra& modulo_;
};

} // namespace

// Returns quietly for a general supervisor and throws for anyone else. The lookup goes to the
// database at each call, so a right changed and committed in the meantime counts at the next
// check.
void ConfereSupervisorGeral(TCvDataBase& Banco, int PkUsuario) {
    // Declared outside the inner block so that the answer outlives the query and the transaction,
    // both of which are gone before the exception is thrown.
    bool supervisor = false;
    {
        // A short read-only transaction of its own keeps the check apart from the transaction in
        // which the layout is saved.
        TCvTransaction t(Banco, TransactionMode::ReadOnly);
        TCvQuery q;
        // This query is built by hand and not by NovaQuery, so it has to be given its database and
        // transaction before it opens.
        q.SetDatabase(&Banco);
        q.SetTransaction(&t);
        q.SetSQL(u"select U.SUPERVISORGERAL from USUARIOS U where U.PK = :PK"_s);
        q.ParamByName(u"PK").SetAsInteger(PkUsuario);
        q.Open();
        // Eof is tested first because there is no field to read without a row, so an unknown user
        // counts as no supervisor. Spaces and capitals don't matter: "s " passes as "S", while an
        // empty value or "N" does not.
        supervisor = !q.Eof() && q.Fields(0).AsString().trimmed().toUpper() == u"S"_s;
        // The query is closed before its transaction is committed.
        q.Close();
        if (t.Active()) t.Commit();
    }
    if (!supervisor) throw Exception(u"Apenas Usuários Supervisores podem executar esta operação"_s);
}

// Builds the read side. Masters are created before their details, because LigaDetalhe needs both
// queries.
TRDMImpressaoFormularios::TRDMImpressaoFormularios() {
    Name = u"DMImpressaoFormularios"_s;
    trImpressaoFormularios = NovaTransacao(u"trImpressaoFormularios"_s);
    TCvTransaction* t = trImpressaoFormularios;

    // The top of the tree: the key picks at most one layout, and the queries below supply its
    // parts.
    QImpressaoFormularios = NovaQuery(u"QImpressaoFormularios"_s, t,
                                      u"select "_s + ColunasCom(u"C"_s, kConfiguracao) +
                                          u"\nfrom CONFIGURACAOFORMULARIOS C\nwhere C.PK = :PK"_s);
    QLoopFormularios = NovaQuery(u"QLoopFormularios"_s, t, SqlLoops());
    // The last argument names the detail's column that points to the master. QLoopFormularios has
    // both roles: detail of the layout here, and master of the fields and filters below.
    LigaDetalhe(QLoopFormularios, QImpressaoFormularios, u"FK_CONFIGURACAOFORMULARIOS"_s);
    QCamposFormularioSelecionados = NovaQuery(u"QCamposFormularioSelecionados"_s, t, SqlCampos());
    LigaDetalhe(QCamposFormularioSelecionados, QLoopFormularios, u"FK_LOOPFORMULARIOS"_s);
    qFiltrosLoopFormularios = NovaQuery(u"qFiltrosLoopFormularios"_s, t, SqlFiltros());
    LigaDetalhe(qFiltrosLoopFormularios, QLoopFormularios, u"FK_LOOPFORMULARIOS"_s);
    QImagensFormularios = NovaQuery(u"QImagensFormularios"_s, t, SqlImagens());
    LigaDetalhe(QImagensFormularios, QImpressaoFormularios, u"FK_CONFIGURACAOFORMULARIOS"_s);
    // Only the top query gets a provider; loops, fields, filters and images travel as its nested
    // rows.
    AddProvider(std::make_unique<TProviderLeitura>(u"dspImpressaoFormularios"_s, QImpressaoFormularios));

    // The tree of a purpose is the server's own data: no company in it.
    QTabelasDisponiveis = NovaQuery(
        u"QTabelasDisponiveis"_s, t,
        u"select T.PK, T.CODIGO, T.NOMEINTERNO, T.CAMINHO, coalesce(T.FK_TABELAPAI, 0) as FK_TABELAPAI,\n"
        "  T.SELECTBASICO, T.LOOP, coalesce(T.FK_FINALIDADECAMPOSMD, 0) as FK_FINALIDADECAMPOSMD\n"
        "from TABELASDISPONIVEIS T\n"
        "where T.FK_FINALIDADEFORMULARIO = :FK_FINALIDADEFORMULARIO\n"
        "order by T.PK"_s);
    // A table without a parent arrives with FK_TABELAPAI 0 instead of null, so the roots of the
    // tree can be found by that value.
    AddProvider(std::make_unique<TProviderLeitura>(u"dspTabelasDisponiveis"_s, QTabelasDisponiveis));

    QMarcaNotaEmitida = NovaQuery(u"QMarcaNotaEmitida"_s, t,
                                  u"select N.PK, N.NOTAEMITIDA from NOTAFISCALSAIDA N where N.PK = :PK"_s);
    // Only the update text is given, and it writes the single column NOTAEMITIDA. OLD_PK is the
    // key as it was read, so the row is found by its stored key.
    NovoUpdateSql(QMarcaNotaEmitida, QString(),
                  u"update NOTAFISCALSAIDA set NOTAEMITIDA = :NOTAEMITIDA where PK = :OLD_PK"_s, QString());
    // Names the table in which the value of PK is a key, so that the invoice's company can be
    // checked.
    NovoProvider(u"dspMarcaNotaEmitida"_s, QMarcaNotaEmitida).ChaveComEmpresa(u"PK"_s, u"NOTAFISCALSAIDA"_s);

    // Both ends of the range are included: 10 to 12 gives the orders 10, 11 and 12 that exist in
    // the company, and a range given backwards, 12 to 10, gives none.
    QOrdemPagtoSelecionadas = NovaQuery(u"QOrdemPagtoSelecionadas"_s, t,
                                        u"select O.PK, O.CODIGO from ORDEMPAGAMENTO O\n"
                                        "where O.FK_EMPRESAS = :FK_EMPRESAS\n"
                                        "  and O.CODIGO between :CODIGOINICIAL and :CODIGOFINAL\n"
                                        "order by O.CODIGO"_s);
    AddProvider(std::make_unique<TProviderLeitura>(u"dspOrdemPagtoSelecionadas"_s, QOrdemPagtoSelecionadas));
}

// Builds the editing side with the same tree as the printing module, but on queries of its own
// that also carry update statements.
TRDMCadConfiguracaoFormularios::TRDMCadConfiguracaoFormularios() {
    Name = u"DMCadConfiguracaoFormularios"_s;
    trCadConfiguracaoFormularios = NovaTransacao(u"trCadConfiguracaoFormularios"_s);
    TCvTransaction* t = trCadConfiguracaoFormularios;
    // Limits the outer select to one company, one purpose and one kind of form. A layout whose
    // GRAFICO is null counts as 'N', so it is found among the non-graphic ones.
    const QString escopo =
        u"C.FK_EMPRESAS = :FK_EMPRESAS and C.FK_FINALIDADEFORMULARIO = :FK_FINALIDADEFORMULARIO\n"
        "  and coalesce(C.GRAFICO, 'N') = :FormularioGrafico"_s;
    // The same conditions for the subqueries' alias X. The two texts must change together: if the
    // subquery looked at a wider set, its lowest code could belong to a layout that the outer
    // conditions exclude, and the result would be empty.
    const QString escopoX =
        u"X.FK_EMPRESAS = :FK_EMPRESAS and X.FK_FINALIDADEFORMULARIO = :FK_FINALIDADEFORMULARIO "
        "and coalesce(X.GRAFICO, 'N') = :FormularioGrafico"_s;
    // TipoSelect chooses the rows within that scope. With the codes 5, 8 and 12 stored, 1 gives
    // code 5, 2 gives code 12, 3 gives the layout whose key is in :PK, and 4 gives all three.
    // Another value matches no branch and returns nothing.
    QCadConfiguracaoFormularios = NovaQuery(
        u"QCadConfiguracaoFormularios"_s, t,
        u"select "_s + ColunasCom(u"C"_s, kConfiguracao) + u"\nfrom CONFIGURACAOFORMULARIOS C\nwhere "_s +
            escopo +
            u"\n  and ((:TipoSelect = 1 and C.CODIGO = (select min(X.CODIGO) from CONFIGURACAOFORMULARIOS X where "_s +
            escopoX +
            u"))\n"
            "    or (:TipoSelect = 2 and C.CODIGO = (select max(X.CODIGO) from CONFIGURACAOFORMULARIOS X where "_s +
            escopoX +
            u"))\n"
            "    or (:TipoSelect = 3 and C.PK = :PK)\n"
            "    or (:TipoSelect = 4))"_s);
    // Takes the same column list as the select, so each column that is written has also been read.
    AtualizaTabela(QCadConfiguracaoFormularios, u"CONFIGURACAOFORMULARIOS"_s, kConfiguracao);

    QImagemFormularios = NovaQuery(u"QImagemFormularios"_s, t, SqlImagens());
    // Writes only the columns of IMAGENSFORMULARIOS: the description and picture that come with
    // the join are not in kImagens, so saving a layout leaves the image register as it is.
    AtualizaTabela(QImagemFormularios, u"IMAGENSFORMULARIOS"_s, kImagens);
    LigaDetalhe(QImagemFormularios, QCadConfiguracaoFormularios, u"FK_CONFIGURACAOFORMULARIOS"_s);

    QLoopFormularios = NovaQuery(u"QLoopFormularios"_s, t, SqlLoops());
    AtualizaTabela(QLoopFormularios, u"LOOPFORMULARIOS"_s, kLoop);
    LigaDetalhe(QLoopFormularios, QCadConfiguracaoFormularios, u"FK_CONFIGURACAOFORMULARIOS"_s);

    // Uses the editing variant of the field query; the loops, filters and images use the same text
    // as for printing.
    QCamposFormularioSelecionados = NovaQuery(u"QCamposFormularioSelecionados"_s, t, SqlCamposCadastro());
    AtualizaTabela(QCamposFormularioSelecionados, u"CAMPOSFORMULARIOSELECIONADOS"_s, kCampos);
    // Hangs from the loops, not the layout, so the loop query and its own link come first.
    LigaDetalhe(QCamposFormularioSelecionados, QLoopFormularios, u"FK_LOOPFORMULARIOS"_s);

    qFiltrosLoopFormularios = NovaQuery(u"qFiltrosLoopFormularios"_s, t, SqlFiltros());
    AtualizaTabela(qFiltrosLoopFormularios, u"FILTROSLOOPFORMULARIOS"_s, kFiltros);
    LigaDetalhe(qFiltrosLoopFormularios, QLoopFormularios, u"FK_LOOPFORMULARIOS"_s);

    // Sits on the top query, so changes to the nested rows pass through its check as well. The
    // module is passed in to give the check a database.
    auto layouts = std::make_unique<TProviderLayouts>(u"dspCadConfiguracaoFormularios"_s,
                                                      QCadConfiguracaoFormularios, *this);
    // two stations saving the same code, or the same kind of area in one layout, at once
    layouts->MensagensChaveUnica.insert(u"UQ_CONFIGFORMULARIOS_CODIGO"_s, u"Código já existe"_s);
    // The key is the constraint's name in the database and has to match it for the message to be
    // used.
    layouts->MensagensChaveUnica.insert(u"UQ_LOOPFORMULARIOS_TIPO"_s, u"Código repetido !!!"_s);
    // The messages are set before this line because the move leaves the local pointer empty.
    AddProvider(std::move(layouts));

    // The copy writes: its own transaction, committed when the read ends.
    trCopiaConfigFormularios =
        NovaTransacao(u"trCopiaConfigFormularios"_s, true, TTransactionAction::TACommit);
    // The select is what does the work: reading from the procedure performs the copy and returns
    // its result as iResult. Opening this query twice would therefore run the procedure twice.
    QCopiaConfigFormularios = NovaQuery(
        u"QCopiaConfigFormularios"_s, trCopiaConfigFormularios,
        u"select P.IRESULT as iResult from P_COPIACONFIGFORMULARIOS(:IPKCONFIGFORMULARIO, :IPKEMPRESADESTINO) P"_s);
    // The copy is a new layout: the right to include on the designer's form, as its own insert
    // asks; the layout and the company it goes to are checked by the values their markers take.
    TCvDataSetProvider& copia = NovoProvider(u"dspCopiaConfigFormularios"_s, QCopiaConfigFormularios);
    // Adds the marker to the provider's company parameters, because the target company does not go
    // by the usual name FK_EMPRESAS here.
    copia.ParametrosEmpresa.append(u"IPKEMPRESADESTINO"_s);
    // The source layout is given by key, so its company has to be found through the table named
    // here.
    copia.ChaveComEmpresa(u"IPKCONFIGFORMULARIO"_s, u"CONFIGURACAOFORMULARIOS"_s);
    copia.ParametrosConferidos = {u"IPKCONFIGFORMULARIO"_s, u"IPKEMPRESADESTINO"_s};
    // Tells the provider that reading from it changes data, which a select would not otherwise
    // suggest.
    copia.EscreveAoLer = true;
}
