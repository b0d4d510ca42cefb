#include "server/pacote/PacoteServidor.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DeltaSurvey.h"

static_assert(int(ftDataSet) == TipoCampo::DataSet && int(ftBCD) == TipoCampo::BCD &&
                  int(ftBlob) == TipoCampo::Blob,
              "packet field types are numbered as the dataset layer numbers them");

namespace {
TFieldDef Definicao(const TColunaPacote& c) {
    TFieldDef d;
    d.Name = c.Nome;
    d.DataType = TFieldType(c.Tipo);
    d.Size = c.Tamanho;
    d.Precision = c.Precisao;
    d.Scale = c.Tipo == TipoCampo::Currency ? 4 : c.Escala;
    d.Required = c.Obrigatorio;
    d.ReadOnly = c.SomenteLeitura;
    d.Origin = c.Origem;
    // Expressions and joined columns are never written back.
    d.ProviderFlags = c.SomenteLeitura || c.Origem.isEmpty() ? 0 : uint8_t(pfInUpdate | pfInWhere);
    for (const auto& f : c.Filhas)
        d.ChildDefs.push_back(Definicao(f));
    return d;
}

TColunaPacote Coluna(const TFieldDef& d) {
    TColunaPacote c;
    c.Nome = d.Name;
    c.Tipo = int(d.DataType);
    c.Tamanho = d.Size;
    c.Precisao = d.Precision;
    c.Escala = d.Scale;
    c.Obrigatorio = d.Required;
    c.SomenteLeitura = d.ReadOnly || !d.IsUpdatable();
    c.Origem = d.Origin;
    for (const auto& f : d.ChildDefs)
        c.Filhas.push_back(Coluna(f));
    return c;
}

static_assert(sizeof(TValorDelta) == sizeof(TFieldValue),
              "a delta's value takes the room of the reader's cell it replaces");

// The reader's values are taken over, not copied: a delta of a long run holds hundreds of thousands.
TValorDelta Valor(TFieldValue&& v) {
    TValorDelta r;
    r.Nulo = v.Null;
    r.Tipo = int16_t(v.Type);
    r.Escala = v.Scale;
    r.Inteiro = v.Int;
    r.Real = v.Float;
    r.Texto = std::move(v.Text);
    r.Bytes = std::move(v.Bytes);
    return r;
}

TLinhaDelta Linha(TDeltaRow&& row) {
    TLinhaDelta l;
    l.Indice = row.Index;
    l.Tipo = int(row.Kind);
    l.Antigos.reserve(row.OldValues.size());
    for (auto& v : row.OldValues)
        l.Antigos.push_back(Valor(std::move(v)));
    l.Novos.reserve(row.NewValues.size());
    for (auto& v : row.NewValues)
        l.Novos.push_back(Valor(std::move(v)));
    l.Alterados = std::move(row.Changed);
    // The moved-from cells go now, not when the whole delta has been copied.
    std::vector<TFieldValue>().swap(row.OldValues);
    std::vector<TFieldValue>().swap(row.NewValues);
    l.Aninhadas.reserve(row.Nested.size());
    for (auto& nested : row.Nested) {
        std::vector<TLinhaDelta> rows;
        rows.reserve(nested.size());
        for (auto& r : nested)
            rows.push_back(Linha(std::move(r)));
        l.Aninhadas.push_back(std::move(rows));
    }
    return l;
}

class TEscritor : public IEscritorPacote {
public:
    TEscritor(std::vector<TFieldDef> defs, bool meta) : w_(std::move(defs), meta) {}
    void BeginRow() override { w_.BeginRow(); }
    void WriteNull() override { w_.WriteNull(); }
    void WriteInteger(int64_t v) override { w_.WriteInteger(v); }
    void WriteBoolean(bool v) override { w_.WriteBoolean(v); }
    void WriteFloat(double v) override { w_.WriteFloat(v); }
    void WriteScaled(int64_t raw) override { w_.WriteScaled(raw); }
    void WriteDateTime(double v) override { w_.WriteDateTime(v); }
    void WriteString(QStringView v) override { w_.WriteString(v); }
    void WriteBytes(const char* data, qsizetype size) override { w_.WriteBytes(data, size); }
    void BeginNested() override { w_.BeginNested(); }
    void EndNested() override { w_.EndNested(); }
    void EndRow() override { w_.EndRow(); }
    QByteArray Finish() override { return w_.Finish(); }

private:
    TPacketWriter w_;
};
} // namespace

extern "C" {
__attribute__((visibility("default"))) IEscritorPacote*
LumetraCriaEscritorPacote(const std::vector<TColunaPacote>* colunas, bool somenteMetadados, QString* erro) {
    try {
        std::vector<TFieldDef> defs;
        for (const auto& c : *colunas)
            defs.push_back(Definicao(c));
        return new TEscritor(std::move(defs), somenteMetadados);
    } catch (const Exception& e) {
        *erro = e.Message();
    } catch (const std::exception& e) {
        *erro = QString::fromUtf8(e.what());
    }
    return nullptr;
}

__attribute__((visibility("default"))) bool LumetraLeDelta(const QByteArray* delta, TDeltaLido* lido,
                                                           QString* erro) {
    try {
        // A row costs the server a cell per field (two for a change), whatever it costs on the
        // wire, where a null takes a bit: the delta is measured before anything of it is built.
        const TDeltaMeasure m = MeasureDelta(*delta);
        if (m.Cells + m.Rows > kCelulasDeltaLivres + delta->size() / 2)
            throw Exception(QString::fromUtf16(kDeltaGrandeDemais).arg(m.Rows));
        TDeltaReader r(*delta);
        for (const auto& f : r.Fields())
            lido->Colunas.push_back(Coluna(f));
        std::vector<TDeltaRow> linhas = r.TakeRows();
        lido->Linhas.reserve(linhas.size());
        for (auto& row : linhas)
            lido->Linhas.push_back(Linha(std::move(row)));
        return true;
    } catch (const Exception& e) {
        *erro = e.Message();
    } catch (const std::exception& e) {
        *erro = QString::fromUtf8(e.what());
    }
    return false;
}

__attribute__((visibility("default"))) bool LumetraMedeDelta(const QByteArray* delta, TMedidaDelta* medida,
                                                             QString* erro) {
    try {
        const TDeltaSurvey m = SurveyDelta(*delta);
        medida->Linhas = m.Rows;
        medida->Celulas = m.Cells;
        medida->BytesTexto = m.TextBytes;
        medida->Textos = m.Texts;
        medida->Inclui = m.Inserts;
        medida->Altera = m.Modifies || m.Unmodified;
        medida->Exclui = m.Deletes;
        return true;
    } catch (const Exception& e) {
        *erro = e.Message();
    } catch (const std::exception& e) {
        *erro = QString::fromUtf8(e.what());
    }
    return false;
}

__attribute__((visibility("default"))) bool LumetraLeCamposDelta(const QByteArray* delta,
                                                                 std::vector<TColunaPacote>* colunas, QString* erro) {
    try {
        for (const auto& f : ReadPacketFields(*delta))
            colunas->push_back(Coluna(f));
        return true;
    } catch (const Exception& e) {
        *erro = e.Message();
    } catch (const std::exception& e) {
        *erro = QString::fromUtf8(e.what());
    }
    return false;
}
}
