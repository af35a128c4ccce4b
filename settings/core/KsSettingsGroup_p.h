#ifndef KSSETTINGSGROUP_P_H
#define KSSETTINGSGROUP_P_H

// The part of the group contract that is the same for every group: each
// constructor allocates a record of its own, copying assigns the record (never
// shares it), and read() and write() forward to the record.
#define KS_SETTINGS_GROUP_IMPL(Group, Data)                                                        \
    Group::Group()                                                                                 \
        : m_data(new Data)                                                                         \
    {                                                                                              \
    }                                                                                              \
    Group::Group(const Group& other)                                                               \
        : KsSettings()                                                                             \
        , m_data(new Data)                                                                         \
    {                                                                                              \
        *m_data = *other.m_data;                                                                   \
    }                                                                                              \
    Group::~Group()                                                                                \
    {                                                                                              \
        delete m_data;                                                                             \
        m_data = nullptr;                                                                          \
    }                                                                                              \
    Group& Group::operator=(const Group& other)                                                    \
    {                                                                                              \
        if (this != &other)                                                                        \
            *m_data = *other.m_data;                                                               \
        return *this;                                                                              \
    }                                                                                              \
    void Group::read(QSettings& settings) { m_data->read(settings); }                              \
    void Group::write(QSettings& settings) const { m_data->write(settings); }

#endif
