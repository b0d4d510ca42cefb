#pragma once
// The provider's side of data packets and deltas, kept apart from the database layer: the
// provider hands rows over through this small interface and gets deltas back as plain rows, so
// the code that runs queries never sees the packet format's own types.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Field types of packets, numbered as the dataset layer numbers them.
namespace TipoCampo {
enum : int {
    Unknown = 0,
    Smallint,
    Integer,
    Largeint,
    Boolean,
    Float,
    Currency,
    BCD,
    String,
    FixedChar,
    Date,
    Time,
    DateTime,
    Memo,
    Blob,
    DataSet
};
}

struct TColunaPacote {
    QString Nome;
    int Tipo = TipoCampo::Unknown;
    int Tamanho = 0;
    int Precisao = 0;
    int Escala = 0;
    bool Obrigatorio = false;
    bool SomenteLeitura = false;
    QString Origem;                    // "TABELA.COLUNA"; empty for expressions
    std::vector<TColunaPacote> Filhas; // the columns of a nested dataset
};

class IEscritorPacote {
public:
    virtual ~IEscritorPacote() = default;
    virtual void BeginRow() = 0;
    virtual void WriteNull() = 0;
    virtual void WriteInteger(int64_t v) = 0;
    virtual void WriteBoolean(bool v) = 0;
    virtual void WriteFloat(double v) = 0;
    virtual void WriteScaled(int64_t raw) = 0;
    virtual void WriteDateTime(double v) = 0;
    virtual void WriteString(QStringView v) = 0;
    virtual void WriteBytes(const char* data, qsizetype size) = 0;
    virtual void BeginNested() = 0;
    virtual void EndNested() = 0;
    virtual void EndRow() = 0;
    virtual QByteArray Finish() = 0;
};

// A writer that keeps the calls made on it, to make them again later on another writer: the
// provider reads the nested rows of many masters at once, before the masters are written.
class TGravacaoPacote final : public IEscritorPacote {
public:
    void BeginRow() override { chamadas_.emplace_back(Chamada{Chamada::InicioLinha}); }
    void WriteNull() override { chamadas_.emplace_back(Chamada{Chamada::Nulo}); }
    void WriteInteger(int64_t v) override { chamadas_.emplace_back(Chamada{Chamada::Inteiro, v}); }
    void WriteBoolean(bool v) override { chamadas_.emplace_back(Chamada{Chamada::Logico, v ? 1 : 0}); }
    void WriteFloat(double v) override { chamadas_.emplace_back(Chamada{Chamada::Real, 0, v}); }
    void WriteScaled(int64_t raw) override { chamadas_.emplace_back(Chamada{Chamada::Escalado, raw}); }
    void WriteDateTime(double v) override { chamadas_.emplace_back(Chamada{Chamada::DataHora, 0, v}); }
    void WriteString(QStringView v) override { chamadas_.emplace_back(Chamada{Chamada::Texto, 0, 0, v.toString()}); }
    void WriteBytes(const char* data, qsizetype size) override {
        chamadas_.emplace_back(Chamada{Chamada::Bytes, 0, 0, {}, QByteArray(data, size)});
    }
    void BeginNested() override { chamadas_.emplace_back(Chamada{Chamada::InicioAninhadas}); }
    void EndNested() override { chamadas_.emplace_back(Chamada{Chamada::FimAninhadas}); }
    void EndRow() override { chamadas_.emplace_back(Chamada{Chamada::FimLinha}); }
    QByteArray Finish() override { return {}; }
    // Makes the kept calls again, in their order, on `w`.
    void Repete(IEscritorPacote& w) const;

private:
    struct Chamada {
        enum Tipo { InicioLinha, Nulo, Inteiro, Logico, Real, Escalado, DataHora, Texto, Bytes, InicioAninhadas,
                    FimAninhadas, FimLinha };
        Chamada(Tipo qual, int64_t inteiro = 0, double real = 0, QString texto = {}, QByteArray bytes = {})
            : Qual(qual), ValorInteiro(inteiro), ValorReal(real), ValorTexto(std::move(texto)),
              ValorBytes(std::move(bytes)) {}
        Tipo Qual;
        int64_t ValorInteiro = 0;
        double ValorReal = 0;
        QString ValorTexto;
        QByteArray ValorBytes;
    };
    std::vector<Chamada> chamadas_;
};

// Duplicate names are renamed NOME_1, NOME_2... as the dataset layer does; Colunas() gives the
// names as they will travel.
std::unique_ptr<IEscritorPacote> CriaEscritorPacote(const std::vector<TColunaPacote>& colunas,
                                                    bool somenteMetadados);

// One value of a delta's row, as the provider binds it.
struct TValorDelta {
    bool Nulo = true;
    int16_t Tipo = TipoCampo::Unknown;
    int Escala = 0;
    int64_t Inteiro = 0; // integers, booleans, exact decimals (scaled)
    double Real = 0;     // doubles and dates (TDateTime)
    QString Texto;
    QByteArray Bytes;
};

// The fields of one depth of a read delta and the delta's own bytes, which its rows' values are
// read from when asked for (defined by the packet reader).
struct TNivelDelta;

// One row of a client's delta. A row of a read delta keeps only where its values lie in the
// delta's bytes: a value is read when asked for, so a delta of a long run takes about its own size
// in the server's memory, not a cell per field of every row.
class TLinhaDelta {
public:
    int Indice = 0;
    int Tipo = 0; // 0 unchanged carrier of nested changes, 1 modify, 2 insert, 3 delete
    std::vector<std::vector<TLinhaDelta>> Aninhadas; // per nested field, in field order

    TLinhaDelta() = default;
    // A row of the given values (meaningful new values where `alterados` says so), not read from a
    // delta.
    TLinhaDelta(int tipo, std::vector<TValorDelta> antigos, std::vector<TValorDelta> novos,
                std::vector<bool> alterados);
    // A row of a read delta, whose values lie at posAntigos and posNovos (0: none) of its bytes.
    TLinhaDelta(std::shared_ptr<const TNivelDelta> nivel, int indice, int tipo, uint32_t posAntigos,
                uint32_t posNovos);

    bool Alterado(int i) const;
    // Whether the row carries the value the client read in column i (an insert carries none), and
    // whether column i is one of its row's columns at all.
    bool TemAntigo(int i) const;
    bool TemNovo(int i) const;
    // The values the row carries in column i: the one the client read (none for an insert), the
    // one it gives (meaningful where Alterado; a null otherwise), and the one the row has after the
    // change. A value the row does not carry (an insert's column the client never set, asked for as
    // read) is refused with the user's message (Exception), never read past the row's end.
    TValorDelta Antigo(int i) const;
    TValorDelta Novo(int i) const;
    TValorDelta Atual(int i) const { return Alterado(i) ? Novo(i) : Antigo(i); }
    // The same, or none where the row does not carry the value.
    std::optional<TValorDelta> AntigoSeHouver(int i) const {
        return TemAntigo(i) ? std::optional<TValorDelta>(Antigo(i)) : std::nullopt;
    }
    std::optional<TValorDelta> NovoSeHouver(int i) const {
        return TemNovo(i) ? std::optional<TValorDelta>(Novo(i)) : std::nullopt;
    }
    // Gives column i a new value of the server's own (the user who saved the row).
    void DefineNovo(int i, TValorDelta v);

private:
    struct TValoresDados {
        // a row of given values: all of them; a row of a read delta: the values the server gave
        std::vector<TValorDelta> Antigos, Novos;
        std::vector<bool> Alterados;
        bool Todos = false;
    };
    int Colunas() const;
    std::shared_ptr<const TNivelDelta> nivel_;
    uint32_t posAntigos_ = 0, posNovos_ = 0;
    std::shared_ptr<TValoresDados> dados_;
};

struct TDeltaLido {
    std::vector<TColunaPacote> Colunas;
    std::vector<TLinhaDelta> Linhas;
};

// What a read delta's row takes in the server's memory, beside the delta's own bytes (which the
// rows share): the row, its allocation and its share of its master's list of nested rows.
inline constexpr qint64 kBytesLinhaDelta = qint64(sizeof(TLinhaDelta)) + 40;

// A read delta takes its own bytes and a small record per row at every depth. Whatever its size it
// may take kMemoriaDeltaLivre for its rows; beyond that, its rows may take three times its own size
// (four with the bytes): a client's rows travel with their kinds, bitmaps and values, so a real
// delta stays well within it, while a delta of empty rows, a few bytes each on the wire, is
// refused before any of it is built.
inline constexpr qint64 kMemoriaDeltaLivre = 16ll << 20;
inline constexpr qint64 kVezesDoPacote = 3;
inline constexpr char16_t kDeltaGrandeDemais[] =
    u"Pacote de alterações recusado: suas %1 linhas ocupariam no servidor muito mais memória do que o "
    u"próprio pacote. Grave as alterações em partes menores.";

// What a delta would cost the server once read, measured by walking it without building any of
// it (Exception for a malformed one): its size and rows at every depth, and the kinds of its
// top-level rows (Altera: changed rows and carriers of nested changes).
struct TMedidaDelta {
    qint64 Bytes = 0;
    qint64 Linhas = 0;
    bool Inclui = false, Altera = false, Exclui = false;
    // The bytes the read delta takes in the server's memory.
    qint64 Memoria() const { return Bytes + Linhas * kBytesLinhaDelta; }
    // Whether its rows take more than a delta of its size may.
    bool GrandeDemais() const { return Linhas * kBytesLinhaDelta > kMemoriaDeltaLivre + kVezesDoPacote * Bytes; }
};
TMedidaDelta MedeDelta(const QByteArray& delta);

// Reads and checks a whole delta; throws Exception for a malformed one. A delta's memory is judged
// before, from its measure (TMedidaDelta::GrandeDemais).
TDeltaLido LeDelta(const QByteArray& delta);
// Only the field list of a delta (cheap: nothing of its rows is read).
std::vector<TColunaPacote> LeCamposDelta(const QByteArray& delta);
