#pragma once
// The keys a user reserves through the program's key request (a generator G_<TABLE> advanced by N
// for the rows he is about to insert into TABLE). A generator is the same for every company, and
// a key column that passes its end stops every insert of every user into that table: so each user
// may hold reserved only so many keys that no row has taken yet, over all his sessions and across
// restarts of the server (his ranges are kept in CV_CHAVESRESERVADAS; a few keys far from his
// allowance wait in memory, kChavesSemGravacao), only from a generator of the
// database, and only for a table he may write: one that a provider takes new rows of through a
// form he may include with.
//
// The accounting is kept as it goes, never counted again from the tables: the apply of a delta
// notes the keys its new rows take (TChavesDaAplicacao), and they stop counting when its
// transaction commits; a range not drawn from for a day stops counting whatever became of its
// keys (a client that crashed, a cancelled bank return), so nobody is refused for good; and the
// administrator may clear a user's ranges (lumetra-admin clear-reservations; a running server
// sees it at the user's next refused request, within a minute). A refused request costs the server no
// database work, and one user's requests never hold another's.
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <memory>

#include "platform/firebird/Fwd.h"
struct TSession;

// Keys one user may hold reserved and unused. A bank's return file takes its keys for about a
// hundred thousand events in a few tables at once; a clerk's unsaved registers take a few.
inline constexpr qint64 kChavesPendentesPorUsuario = 1000000;
// Ranges one user may hold; contiguous draws of one generator make one range, so only a user who
// takes keys one by one while others take theirs in between reaches it.
inline constexpr qint64 kFaixasPorUsuario = 100000;
// A user's draws may wait to be written to the database while his keys not written stay within
// this, and he is this far from his allowances of keys and of ranges: a restart of the server
// forgets at most these keys of his.
inline constexpr qint64 kChavesSemGravacao = 1000;
// A range stops counting this long after its last draw.
inline constexpr qint64 kSegundosValidadeReserva = 24 * 60 * 60;

// Advances `generator` (already in capitals) by `quantidade` for the user on the server's
// attachment `banco` and answers the generator's new value (the last key of the range). Throws
// Exception with the user's message when the generator is not one of the database's own, when
// the user may not write its table, or when he would hold more than the allowance of keys or of
// ranges (MensagemLimiteChaves, MensagemLimiteFaixas). An operation another user authorised for
// `sessao` (LibAutorizacaoDireito) lends its right to include.
qint64 ReservaChaves(TCvDataBase& banco, int pkUsuario, const QString& generator, int quantidade,
                     const TSession* sessao = nullptr);

// The refusals of a user at his allowance: of keys (he holds `pendentes` and asked for
// `pedidas`), and of ranges.
QString MensagemLimiteChaves(qint64 pendentes, qint64 pedidas);
QString MensagemLimiteFaixas();

// The keys that the new rows of one apply of a delta take, noted as the rows are written on this
// thread (AnotaChaveInserida) while the object lives. Confirma, called when the apply's rows are
// all written and about to be committed in `t`, marks the user's ranges that hold them: in the
// database in `t` itself, and in the server's memory once `t` commits; a transaction rolled back
// leaves them counted.
class TChavesDaAplicacao {
public:
    TChavesDaAplicacao();
    ~TChavesDaAplicacao();
    TChavesDaAplicacao(const TChavesDaAplicacao&) = delete;
    TChavesDaAplicacao& operator=(const TChavesDaAplicacao&) = delete;
    void Confirma(TCvTransaction& t, int pkUsuario) noexcept;

private:
    friend void AnotaChaveInserida(const QString& tabela, qint64 chave);
    struct TDados;
    std::unique_ptr<TDados> dados_;
    TChavesDaAplicacao* anterior_;
};

// A row inserted into `tabela` (its name as the database has it) under the key `chave`, by the
// apply running on this thread; nothing when no apply notes them.
void AnotaChaveInserida(const QString& tabela, qint64 chave);

// How often a user refused at his allowance has his ranges read again from the database (a
// minute; tests shorten it).
void DefineIntervaloReleituraReservas(std::chrono::milliseconds intervalo);

// How long a refusal at the allowance waits before it is answered (50 ms; tests that make
// refusals by the hundred thousand shorten it).
void DefineEsperaRecusaReservas(std::chrono::milliseconds espera);

// Forgets what the server keeps in memory of the reservations (the host stopped): the next
// request of each user reads his ranges from the database again.
void EsqueceReservasChaves();
