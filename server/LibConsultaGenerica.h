#pragma once
// The generic provider of the framework module (DSPGenericoCorvane), which runs the SQL texts that
// clients send: lookups, catalogue queries, selectable procedures. The text checks of the provider
// base are only a first, friendly refusal; what holds is what the database will do: the plan of
// the prepared statement must not reach the monitoring, security or code tables (the provider
// base), and the texts run on the connection's second attachment, as the database user that may
// only read (UsuarioLeituraBanco), which has no right on the secret tables, the rights procedures,
// any generator or any procedure but the project's reading ones (whose bodies no plan shows). A text beyond
// a sane size is refused before the engine sees it, and a statement that runs too long is
// cancelled on its attachment, which stays usable.
#include "server/CLibDataSetProvider.h"
#include <memory>

#include "platform/firebird/Fwd.h"

// Limits of the generic statements, from section Server of ServerLumetra.ini:
//   TamanhoMaximoConsulta  characters of a text (default 65536)
//   TempoMaximoConsulta    seconds a statement may run (default 60)
struct TLimitesConsulta {
    qsizetype TamanhoMaximo = 65536;
    int TempoMaximoSegundos = 60;
};
TLimitesConsulta LeLimitesConsulta();

class TProviderGenerico : public TCvDataSetProvider {
public:
    // `dataSet` is the module's own query. With `naLeitura` the texts run on the reading
    // attachment given by DefineLeitura (the main database); without, on the dataset's own
    // database (the postal-code one), within the same limits.
    TProviderGenerico(QString name, TCvCustomQuery* dataSet, TRemoteDataModule& modulo,
                      TLimitesConsulta limites, bool naLeitura = true);
    ~TProviderGenerico() override;
    // The connection's reading attachment; without one, clients' texts are refused.
    void DefineLeitura(std::shared_ptr<TCvDataBase> leitura);

    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override;

private:
    // `doPrograma`: the text is the program's own, fixed here, not the client's.
    QByteArray Executa(TCvCustomQuery* consulta, const TRemoteParams& params, const QString& sql, int count,
                       bool metadataOnly, TRemoteParams& outParams, bool doPrograma = false);
    // The same, cancelled when it outlasts the time limit.
    QByteArray ExecutaVigiado(TCvDataBase& banco, TCvCustomQuery* consulta, const TRemoteParams& params,
                              const QString& sql, int count, bool metadataOnly, TRemoteParams& outParams);
    std::shared_ptr<TCvDataBase> leitura_;
    std::unique_ptr<TCvQuery> qLeitura_; // on the reading attachment, owned here
    TRemoteDataModule& modulo_;
    TLimitesConsulta limites_;
    bool naLeitura_;
};

// The program's own key request ("Select Gen_ID(NAME, N) from RDB$GENERATORS where
// RDB$GENERATOR_NAME = :NOME", N from 1 to kMaximoChavesReservadas keys at once): the generator
// and N, or an empty name when the text is anything else.
// A bank's return file of many thousand events takes its keys in one reading per table.
inline constexpr int kMaximoChavesReservadas = 1000000;
struct TLeituraGenerator {
    QString Generator;
    int Incremento = 0;
};
TLeituraGenerator GeneratorDaLeitura(const QString& sql);
