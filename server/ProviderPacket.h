#pragma once
// The provider's side of data packets and deltas, kept apart from the database layer: the
// provider hands rows over through this small interface and gets deltas back as plain rows, so
// the code that runs queries never sees the packet format's own types.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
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

// Of the size of the packet reader's own cell, whose values it takes over: the cells of a row
// given back as it is taken hold the next row's (a return's delta has tens of thousands of rows).
struct TValorDelta {
    bool Nulo = true;
    int16_t Tipo = TipoCampo::Unknown;
    int Escala = 0;
    int64_t Inteiro = 0; // integers, booleans, exact decimals (scaled)
    double Real = 0;     // doubles and dates (TDateTime)
    QString Texto;
    QByteArray Bytes;
};

struct TLinhaDelta {
    int Indice = 0;
    int Tipo = 0; // 0 unchanged carrier of nested changes, 1 modify, 2 insert, 3 delete
    std::vector<TValorDelta> Antigos;
    std::vector<TValorDelta> Novos;
    std::vector<bool> Alterados;
    std::vector<std::vector<TLinhaDelta>> Aninhadas; // per nested field, in field order

    bool Alterado(int i) const { return i >= 0 && i < int(Alterados.size()) && Alterados[size_t(i)]; }
    // The values the row carries in column i: the one the client read (none for an insert), the
    // one it gives (meaningful where Alterado), and the one the row has after the change. A value
    // the row does not carry (an insert's column the client never set, asked for as read) is
    // refused with the user's message (Exception), never read past the row's end.
    const TValorDelta& Antigo(int i) const;
    const TValorDelta& Novo(int i) const;
    const TValorDelta& Atual(int i) const { return Alterado(i) ? Novo(i) : Antigo(i); }
};

struct TDeltaLido {
    std::vector<TColunaPacote> Colunas;
    std::vector<TLinhaDelta> Linhas;
};

// Cells (fields of every row, old and new values, and the rows themselves) a delta may hold
// whatever its size; beyond them, half a cell per byte of the delta. A client's change rarely
// reaches one cell for two bytes (values travel beside their cells); a delta of nulls that would
// hold far more than its own size in the server's memory is refused before any of it is built.
inline constexpr qint64 kCelulasDeltaLivres = 250000;
inline constexpr char16_t kDeltaGrandeDemais[] =
    u"Pacote de alterações recusado: suas %1 linhas ocupariam no servidor muito mais memória do que o "
    u"próprio pacote. Grave as alterações em partes menores.";

// What a delta would cost the server once read, measured by walking it without building any of
// it (Exception for a malformed one): its rows and cells at every depth, its texts and BLOBs, and
// the kinds of its top-level rows (Altera: changed rows and carriers of nested changes).
struct TMedidaDelta {
    qint64 Linhas = 0;
    qint64 Celulas = 0;
    qint64 BytesTexto = 0;
    qint64 Textos = 0;
    bool Inclui = false, Altera = false, Exclui = false;
    // The bytes the read delta takes in the server's memory.
    qint64 Memoria() const {
        return Celulas * qint64(sizeof(TValorDelta)) + Linhas * qint64(sizeof(TLinhaDelta) + 32) + BytesTexto +
               Textos * 32;
    }
};
TMedidaDelta MedeDelta(const QByteArray& delta);

// Reads and checks a whole delta; throws Exception for a malformed one or one that would cost the
// server far more memory than its own size.
TDeltaLido LeDelta(const QByteArray& delta);
// Only the field list of a delta (cheap: nothing of its rows is read).
std::vector<TColunaPacote> LeCamposDelta(const QByteArray& delta);
