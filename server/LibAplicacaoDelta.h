#pragma once
// The apply of a client's delta: its rows written through the module's update SQL (or statements
// the provider writes for its query's first table), masters before details and details deleted
// before their masters, each row checked against the user's companies before and after its write,
// the whole apply tried again after another station's lock. The types of one apply are shared
// with its company checks (LibEscopoAplicacao).
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/firebird/Fwd.h"
#include "platform/remote/Protocol.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibEscopoTabelas.h"
#include "server/LibMemoriaDelta.h"
#include "server/LibParadaAplicacoes.h"
#include "server/LibValoresProvider.h"
#include "server/ProviderPacket.h"

// The rows of a client's delta into the provider's tables, as ApplyUpdates answers them: the
// number of errors in `errors` after the apply.
int AplicaDelta(TCvDataSetProvider& p, const QByteArray& delta, int maxErrors, QList<TApplyError>& errors);

// The table a new row of `q`'s level goes to when a provider applies it (the table of its module's
// insert statement; for a procedure, or for statements the provider writes itself when
// `geraComandos`, the first table of its FROM clause); empty when the level takes no new rows.
QString TabelaDaInsercaoDoNivel(TCvCustomQuery& q, bool geraComandos);

// A commit the database refuses (a check made when the transaction ends) leaves nothing behind.
void CommitOuDesfaz(TCvTransaction& t);

// The pause before an apply whose rows met another station's lock is tried again (empty: the
// server's own, a random pause that grows with the attempt). Tests replace it so that nothing
// sleeps.
void DefineEsperaNovaTentativaAplicacao(std::function<void(int tentativa)> espera);

struct TMestre;

// A row the company checks read, column by column: the value as a key, and as text (a list of
// keys; other columns keep no text).
struct TLinhaEscopoLida {
    std::vector<std::optional<TChaveLida>> Chaves;
    std::vector<QString> Textos;
};
// A row as read, shared by the batch that keeps it and the checks that look at it (a check of
// each row of a return looks at rows read once for all); null: no such row.
using TLinhaLida = std::shared_ptr<const TLinhaEscopoLida>;

// The rows one check reads for a level: those of the keys of all the level's rows, read together
// at the check's first need; a key under which a row is written is read again (the keys written
// since the last read together, at the first need of one of them), and a key the database refused
// in a range, or that has more than one row, is read alone each time.
struct TLoteEscopo {
    bool Lido = false;
    const TLeituraEmLote* Leitura = nullptr;
    std::unordered_map<qint64, TLinhaLida> Linhas; // null: no such row
    std::unordered_set<qint64> Sozinhas;
    std::unordered_set<qint64> Esquecidas;
    // The check of the level's written rows (TAplicacao::conferencia) that last read again the
    // rows named by them.
    int Conferencia = 0;
};

// One level of a delta (the master's rows, or the nested rows of one detail): its columns with
// what the server's own query says of them, and the columns that carry a company scope.
struct TNivel {
    std::vector<TColunaPacote> Colunas;
    std::vector<std::pair<int, TChaveEscopo>> Escopo;
    // A scope column of the server's query that the delta does not carry.
    bool FaltaEscopo = false;
    // Columns that carry the key of a row whose company must be the user's.
    std::vector<std::pair<int, const TCvDataSetProvider::TChaveComEmpresa*>> Chaves;
    // The table each kind of row is written to (0 for a carrier of nested changes, then 1 modify,
    // 2 insert, 3 delete), as the database's definitions know it; empty: nothing written.
    QString Tabelas[4];
    // Whether the insert statement is a plain INSERT (otherwise it may take over a stored row).
    bool InsercaoSimples = true;
    // The master row these rows hang on (nested levels only).
    const TMestre* Mestre = nullptr;
    // Which delta column fills each parameter of a statement, found for the level's first row.
    struct TParametroColuna {
        int Coluna = -1;
        bool Antigo = false;  // OLD_: the value before the change
        bool Usuario = false; // a user column the delta lacks: the connection's user
        // The link of a nested row to its master (FieldLink): 1 takes the master's key as the
        // master row leaves it, 2 (OLD_) as it was; 0 for any other parameter.
        int Ligacao = 0;
    };
    mutable std::map<const TCvQuery*, std::vector<TParametroColuna>> Parametros;
    // The update statement of each kind of change with the conditions on the values read (null:
    // the statement as written), and whether it must find its row; built for the first row.
    struct TComandoOriginais {
        TCvQuery* Comando = nullptr;
        bool Conferir = false;
    };
    mutable std::map<int, TComandoOriginais> ComandosOriginais;
    // The level's rows; for nested rows, the rows of the master's level and which detail of
    // theirs these are, so that the company checks read the keys of the nested rows of all the
    // masters together (a return has thousands of masters of one nested row each).
    const std::vector<TLinhaDelta>* Linhas = nullptr;
    const std::vector<TLinhaDelta>* LinhasDoMestre = nullptr;
    int Detalhe = -1;
    // The delta column of each value that the check of a table's row by its values reads, by
    // the table.
    mutable std::map<QString, std::vector<int>> ColunasDosValores;
    // And the reference of each of those columns that the check reads by the referenced row's key
    // (null: none).
    mutable std::map<QString, std::vector<const TReferenciaTabela*>> ReferenciasDosValores;
    // ColunaDaTabelaNoDelta's answers for the level, by the table and the column asked (the checks
    // ask them again for every row).
    mutable std::vector<std::tuple<QString, QString, int>> ColunasDaTabela;
    // The rows whose keys a check of this level reads together: the level's, or those of the
    // same detail under every row of the master's level.
    template <class F> void ParaCadaLinhaDoGrupo(F&& f) const {
        if (!LinhasDoMestre) {
            if (Linhas)
                for (const TLinhaDelta& r : *Linhas)
                    f(r);
            return;
        }
        for (const TLinhaDelta& m : *LinhasDoMestre)
            if (Detalhe >= 0 && size_t(Detalhe) < m.Aninhadas.size())
                for (const TLinhaDelta& r : m.Aninhadas[size_t(Detalhe)])
                    f(r);
    }
    const void* Grupo() const { return LinhasDoMestre ? static_cast<const void*>(LinhasDoMestre) : Linhas; }
    // The rows written whose check as stored after the write is still to be made, each with the
    // place in the list of errors where its error goes.
    mutable std::vector<std::pair<const TLinhaDelta*, qsizetype>> EscritasAConferir;
};

struct TMestre {
    const TNivel* Nivel;
    const TLinhaDelta* Linha;
    QString FieldLink; // the detail query's own column that holds the master's key
    int Detalhe;       // which of the master's nested datasets
    // The master's column whose value the detail's read takes (the column named as its marker):
    // the key its nested rows hang on; -1 when it cannot be told.
    int ColunaChave = -1;
};

struct TAplicacao {
    int maxErrors;
    QList<TApplyError>* errors;
    const TCvDataSetProvider* provedor = nullptr;
    TSession* sessao = nullptr;
    // The statements of this apply (changes, checks), by their text: each prepared once.
    TComandosAplicacao comandos;
    // Which company every table's rows belong to.
    std::shared_ptr<const TMetadadosEscopo> metadados;
    // A row outside the user's companies was met: nothing of the apply stays written.
    bool recusada = false;
    // The company checks of the rows of a table, built for the first row and kept for the others
    // of the same shape (by the table, the link to the master and the columns that carry values).
    struct TConsultaEscopo {
        std::vector<TExpressaoEscopo> Expressoes;
        std::vector<int> Campos;
        // The expressions read from the row's own values, with the delta column of each.
        std::vector<std::pair<TExpressaoEscopo, int>> Diretas;
        TCvQuery* Query = nullptr;
        // The read of one stored row by its key (:PK), when the check reads the row as stored.
        QString Texto;
        // The references of the stored row judged by the row each names, read by its key: the
        // field of the reference's value.
        std::vector<std::pair<int, const TReferenciaTabela*>> PorChave;
    };
    std::map<QString, TConsultaEscopo> escopos;
    // The batched form of each check's statement, made once per apply (and not per level: a
    // delta of many masters has as many nested levels).
    std::map<QString, TLeituraEmLote> leituras;
    // What each check read, by its statement and the group of rows whose keys it read.
    std::map<std::tuple<QString, const void*, int>, TLoteEscopo> lotes;
    // The check of a level's written rows as stored under way (counted from 1; 0: none), and the
    // keys of those rows: the rows they name are read again for it, as they stand then.
    int conferencia = 0;
    int conferencias = 0;
    std::unordered_set<qint64> chavesConferidas;
    // The checks of `escopos` found by what names them, without writing the name for every row: a
    // reference judged by the row it names, and a table's row (with the column of its link).
    std::map<const TReferenciaTabela*, TConsultaEscopo*> consultasDaReferencia;
    std::vector<std::tuple<const TTabelaEscopo*, QString, TConsultaEscopo*>> consultasDaLinha;
    // The batches of `lotes` found so far, looked up again for every row without building the
    // key (the text of the key is the map's own, alive as long as the map).
    struct TLoteAchado {
        const QString* Consulta;
        const void* Grupo;
        int Detalhe;
        TLoteEscopo* Lote;
    };
    std::vector<TLoteAchado> lotesAchados;
    // A failed row takes the whole apply back, so the rows after the first hundred refused would
    // be written only to be undone: the apply stops there, whatever the client allowed, and its
    // error list (kept, sent and shown) stays small.
    static constexpr qsizetype kMaxErros = kMaxErrosAplicacao;
    bool Parou() const {
        return recusada || (maxErrors >= 0 && errors->size() > maxErrors) || errors->size() >= kMaxErros ||
               ServidorParandoAplicacoes();
    }
};
// The delta's columns take from the server's own query whether they are written and where from.
TNivel PreparaNivel(TCvCustomQuery& q, const std::vector<TColunaPacote>& cliente, const TAplicacao& ap);
// The table each kind of row of the level is written to.
void TabelasEscritas(TCvCustomQuery& q, TNivel& n);
// A statement's parameters filled from the row by column name (OLD_ for the value before the
// change); with `ap`, a user column the delta lacks takes the connection's user.
void PreencheParametros(TCvQuery& s, const TNivel& n, const TLinhaDelta& linha,
                        const TAplicacao* ap = nullptr);
// Whether the column `c` of a delta is the table's own column; its name goes to `coluna`.
bool ColunaDaTabela(const TColunaPacote& c, const QString& tabela, QString& coluna);
// The statement with the condition that the row still holds its original values; null when the
// statement is not an UPDATE or DELETE of one table (`conferir` tells whether it is).
TCvQuery* ComandoComOriginais(TCvCustomQuery& q, const QString& texto, const TNivel& n, int tipo,
                              TAplicacao& ap, bool& conferir);
TCvQuery* ComandoComOriginaisNovo(TCvCustomQuery& q, const QString& texto, const TNivel& n, int tipo,
                                  TAplicacao& ap, bool& conferir);
